/*
 * Shows every-base search hits in a list and hands the chosen one to the caller's opener. A lazy
 * model reads rows straight from the window's own copy of the hits and names each row's base
 * through the session. The list, the soft key, the menu and Enter all end in OpenCurrent, which
 * maps the current row back to its hit.
 */
#include "ui/search_hits_window.h"

#include <QAbstractListModel>
#include <QAction>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>
#include <new>

#include "ui/qt_platform.h"
#include "widgets/enter_key.h"
#include "widgets/quit_key.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::ui {
namespace {

// The rows are made as the view asks for them: a common word can hit tens of thousands of items.
class HitsModel final : public QAbstractListModel {
public:
    HitsModel(const ReadingSession& session, const EveryBaseHits& hits, QObject* parent)
        : QAbstractListModel(parent), session_(session), hits_(hits) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat list: only the invisible root has children, one per hit.
        return parent.isValid() ? 0 : static_cast<int>(hits_.Hits.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Only the shown text and the text screen readers read are given; other roles, such as the
        // tooltip, get nothing.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
        const CatalogueHit& hit = hits_.Hits[static_cast<std::size_t>(index.row())];
        // Rows are made while the list paints, where no exception may go: a row that memory is
        // short for stays empty.
        try {
            return ToQString(session_.BaseName(hit.BaseIndex)) + QStringLiteral(" — ") +
                   ToQString(hits_.Line(hit)).simplified();
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

private:
    const ReadingSession& session_;
    // Refers to the window's hits_ member; the model is a child of the window, so it never
    // outlives what it refers to.
    const EveryBaseHits& hits_;
};

}  // namespace

SearchHitsWindow::SearchHitsWindow(const ReadingSession& session, EveryBaseHits hits, Opener open,
                                   QWidget* parent)
    : QDialog(parent),
      hits_(std::move(hits)),
      open_(std::move(open)),
      list_(new QListView(this)),
      menu_(new QMenu(this)) {
    setObjectName("SearchHitsWindow");
    setWindowTitle(QStringLiteral("Тарвик"));
    setFont(widgets::WindowFont());

    list_->setObjectName("HitList");
    list_->setAccessibleName(QStringLiteral("Найденные тексты"));
    // The model is given hits_, the moved-in member, not the parameter, which is left moved-from.
    list_->setModel(new HitsModel(session, hits_, this));
    // Lets the view size every row from one, instead of asking the model about each of possibly
    // tens of thousands of rows.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setStyleSheet(QStringLiteral("QListView::item { padding: 4px 6px; }"));
    // Enter opens the current row, before the dialog would take it for its default button.
    widgets::OpenOnEnter(list_, [this] { OpenCurrent(); });
    widgets::QuitOnQuitKey(this);
    connect(list_, &QListView::doubleClicked, this, &SearchHitsWindow::OpenCurrent);

    menu_->setObjectName("hitsMenu");
    QAction* openEntry = menu_->addAction(QStringLiteral("&Открыть"), this, &SearchHitsWindow::OpenCurrent);
    openEntry->setData(OpenTag);
    widgets::ShowShortcut(openEntry, QKeySequence(Qt::Key_Enter));
    menu_->addSeparator();
    QAction* closeEntry = menu_->addAction(QStringLiteral("За&крыть"), this, &QDialog::reject);
    closeEntry->setData(CloseTag);
    widgets::ShowShortcut(closeEntry, QKeySequence(Qt::Key_Escape));

    auto* keys = new widgets::SoftKeyBar(this);
    keys->SetMenuKey(QStringLiteral("Меню"), MenuTag, menu_);
    keys->SetRightKey(QStringLiteral("Открыть"), OpenTag);
    connect(keys, &widgets::SoftKeyBar::rightPressed, this, &SearchHitsWindow::OpenCurrent);

    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(list_, 1);
    layout->addWidget(keys);
    resize(480, 560);
    widgets::CentreOnParent(this);
    // With no hits, index(0,0) is invalid and the list has no current row, which OpenCurrent then
    // ignores.
    list_->setCurrentIndex(list_->model()->index(0, 0));
    list_->setFocus();
}

void SearchHitsWindow::OpenCurrent() {
    const int row = list_->currentIndex().row();
    if (row < 0) return;
    open_(hits_.Hits[static_cast<std::size_t>(row)]);
    // Focus returns to the list after the opener runs, so Enter and the arrow keys act on the hits
    // again.
    list_->setFocus();
}

}  // namespace tarvik::ui
