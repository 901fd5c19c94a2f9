#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "base/catalogue.h"
#include "reader/catalogue_search.h"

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

    // catalogue and search must outlive the window; open is called with the hit chosen. stars:
    // the lines are starred, as the reader's pages are in stars mode.
    SearchHitsWindow(const BaseCatalogue& catalogue, const CatalogueSearch& search,
                     std::vector<CatalogueHit> hits, bool stars, Opener open, QWidget* parent);

    QListView* HitList() const { return list_; }
    QMenu* Menu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenCurrent();

    std::vector<CatalogueHit> hits_;
    Opener open_;
    QListView* list_;
    QMenu* menu_;
};

}  // namespace tarvik::ui
