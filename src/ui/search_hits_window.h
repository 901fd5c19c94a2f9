#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "base/catalogue.h"
#include "reader/catalogue_search.h"

class QListView;

namespace tarvik::ui {

// What a search through every base found, a row an item: its base's name, then its first line,
// in catalogue order, then stored order. Enter, a double click or "Открыть" opens the row's
// item; "Закрыть" and Esc close the window.
class SearchHitsWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchHitsWindow)

public:
    using Opener = std::function<void(const CatalogueHit&)>;

    // catalogue and search must outlive the window; open is called with the hit chosen. stars:
    // the lines are starred, as the reader's pages are in stars mode.
    SearchHitsWindow(const BaseCatalogue& catalogue, const CatalogueSearch& search, std::vector<CatalogueHit> hits,
                     bool stars, Opener open, QWidget* parent);

    QListView* HitList() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenCurrent();

    std::vector<CatalogueHit> hits_;
    Opener open_;
    QListView* list_;
};

}  // namespace tarvik::ui
