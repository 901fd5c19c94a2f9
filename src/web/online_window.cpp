#include "web/online_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include "web/html_view.h"
#include "web/product.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::web {
namespace {

constexpr char16_t kNoticePage[] =
    u"<html><body>Сейчас будет произведена попытка подключиться к интернету...<br>Если загрузка не "
    u"происходит, проверьте настройки соединения.</body></html>";

}  // namespace

OnlineWindow::OnlineWindow(const QUrl& site, QWidget* parent)
    : QDialog(parent), startPage_(SitePage(site, QStringLiteral("/online/"))), menu_(new QMenu(this)) {
    setObjectName("OnlineWindow");
    setWindowTitle(QStringLiteral("Тарвик.онлайн"));
    setFont(widgets::WindowFont());

    BuildMenu();
    auto* keys = new widgets::SoftKeyBar(this);
    keys->SetMenuKey(QStringLiteral("Меню"), {}, menu_);
    keys->SetRightKey(QStringLiteral("Стоп"));
    connect(keys, &widgets::SoftKeyBar::rightPressed, this, [this] { view_->StopLoading(); });

    view_ = new HtmlView(HtmlView::Kind::Browser, this);
    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(view_, 1);
    layout->addWidget(keys);
    resize(640, 760);
    widgets::CentreOnParent(this);

    // No size goes to the view now: it starts at the middle one, which the menu shows checked.
    view_->EnableContextMenu();
    view_->ShowOwnErrorPages(site);
    view_->ShowHtml(kNoticePage);
    view_->Navigate(startPage_);
    view_->setFocus();
    // Whatever holds the focus, even a page of the site, Esc closes the window as "&Закрыть" does.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QDialog::accept);
}

// The view, the costly part with its own renderer, goes first.
OnlineWindow::~OnlineWindow() { delete view_; }

void OnlineWindow::BuildMenu() {
    menu_->setObjectName("onlineMenu");
    connect(menu_->addAction(QStringLiteral("&Домой")), &QAction::triggered, this,
            [this] { view_->Navigate(startPage_); });
    menu_->addSeparator();

    QMenu* sizes = menu_->addMenu(QStringLiteral("&Размер шрифта"));
    sizes->setObjectName("sizeMenu");
    auto* group = new QActionGroup(this);
    const QString texts[] = {QStringLiteral("Самый мелкий"), QStringLiteral("Мелкий"),
                             QStringLiteral("Средний"), QStringLiteral("Крупный"),
                             QStringLiteral("Самый крупный")};
    for (int level = 0; level < 5; ++level) {
        QAction* size = sizes->addAction(texts[level]);
        size->setData(level);
        size->setCheckable(true);
        size->setChecked(level == HtmlView::kDefaultZoomLevel);
        group->addAction(size);
        connect(size, &QAction::triggered, this, [this, size] { view_->SetZoomLevel(size->data().toInt()); });
    }
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("&Закрыть")), &QAction::triggered, this, &QDialog::accept);
}

// The close request itself is declined; the window ends as "&Закрыть" ends it.
void OnlineWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    done(Accepted);
}

}  // namespace tarvik::web
