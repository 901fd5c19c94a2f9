#include "widgets/page_window.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "widgets/quit_key.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::widgets {

PageWindow::PageWindow(const char* name, const QString& title, QWidget* view, QSize size, QWidget* parent)
    : QDialog(parent), view_(view), keys_(new SoftKeyBar(this)) {
    setObjectName(name);
    setWindowTitle(title);
    view_->setParent(this);
    auto* layout = EdgeToEdgeColumn(this);
    layout->addWidget(view_, 1);
    layout->addWidget(keys_);
    resize(size);
    CentreOnParent(this);
    view_->setFocus();
    // A page of a site can take Esc for itself; the window's shortcut comes first.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QDialog::accept);
    QuitOnQuitKey(this);
}

// The view goes first: a browser engine's view wants its page gone before its profile.
PageWindow::~PageWindow() { delete view_; }

void PageWindow::AddPanel(QWidget* panel) { static_cast<QVBoxLayout*>(layout())->insertWidget(0, panel); }

void PageWindow::reject() { accept(); }

// The close request itself is declined; the window ends as its "Ok" or "Закрыть" ends it.
void PageWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    done(Accepted);
}

}  // namespace tarvik::widgets
