#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "reader/reading_session.h"

class QListView;
class QMenu;

namespace tarvik::ui {

// What a search through every base found, a row an item: its base's name, then its first line,
// in catalogue order, then stored order. Enter, a double click, the soft key "Открыть" or its
// menu entry opens the row's item; Esc and "За&крыть" in "Меню" close the window.
class SearchHitsWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchHitsWindow)

public:
    enum Tag {
        MenuTag = 400,
        CloseTag = 409,
        OpenTag = 410,
    };

    using Opener = std::function<void(const CatalogueHit&)>;

    // session, whose catalogue names the hits' bases, must outlive the window; open is called
    // with the hit chosen.
    SearchHitsWindow(const ReadingSession& session, EveryBaseHits hits, Opener open, QWidget* parent);

    QListView* HitList() const { return list_; }
    QMenu* Menu() const { return menu_; }

private:
    void OpenCurrent();

    EveryBaseHits hits_;
    Opener open_;
    QListView* list_;
    QMenu* menu_;
};

}  // namespace tarvik::ui
