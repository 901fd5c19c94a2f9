#include "web/page_window.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "web/html_view.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::web {

PageWindow::PageWindow(const char* name, const QString& title, HtmlView* view, QSize size, QWidget* parent)
    : QDialog(parent), view_(view), keys_(new widgets::SoftKeyBar(this)) {
    setObjectName(name);
    setWindowTitle(title);
    view_->setParent(this);
    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(view_, 1);
    layout->addWidget(keys_);
    resize(size);
    widgets::CentreOnParent(this);
    view_->setFocus();
    // A page of a site can take Esc for itself; the window's shortcut comes first.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QDialog::accept);
}

// The view, the costly part with its own renderer, goes first.
PageWindow::~PageWindow() { delete view_; }

void PageWindow::AddPanel(QWidget* panel) { static_cast<QVBoxLayout*>(layout())->insertWidget(0, panel); }

void PageWindow::reject() { accept(); }

// The close request itself is declined; the window ends as its "Ok" or "Закрыть" ends it.
void PageWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    done(Accepted);
}

}  // namespace tarvik::web
