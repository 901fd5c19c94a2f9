/*
 * Builds the online window: a browser view inside a page window, with soft keys for a menu and for
 * stopping. It then shows a notice and loads the site's online start page. The view must get its
 * calls in the order shown, with error pages first, then the notice, then the start page. That way
 * the notice stays up while the start page loads, and a failure names the site.
 */
#include "web/online_window.h"

#include <QActionGroup>
#include <QMenu>

#include "web/browser_view.h"
#include "widgets/product.h"
#include "widgets/quit_key.h"
#include "widgets/soft_key_bar.h"
#include "widgets/text_sizes.h"
#include "widgets/window_style.h"

namespace tarvik::web {
namespace {

// The first thing the window shows. It is passed straight to ShowHtml as UTF-16.
constexpr char16_t kNoticePage[] =
    u"<html><body>Сейчас будет произведена попытка подключиться к интернету...<br>Если загрузка не "
    u"происходит, проверьте настройки соединения.</body></html>";

}  // namespace

// Creates the view here so the private constructor can hand the same pointer both to PageWindow
// and to view_.
OnlineWindow::OnlineWindow(const QUrl& site, QWidget* parent) : OnlineWindow(site, new BrowserView, parent) {}

OnlineWindow::OnlineWindow(const QUrl& site, BrowserView* view, QWidget* parent)
    : PageWindow("OnlineWindow", QStringLiteral("Тарвик.онлайн"), view, QSize(640, 760), parent),
      view_(view),
      startPage_(widgets::SitePage(site, QStringLiteral("/online/"))),
      menu_(new QMenu(this)) {
    setFont(widgets::WindowFont());
    BuildMenu();
    Keys()->SetMenuKey(QStringLiteral("Меню"), {}, menu_);
    Keys()->SetRightKey(QStringLiteral("Стоп"));
    // Stop only ends the load under way; the notice or page already shown stays.
    connect(Keys(), &widgets::SoftKeyBar::rightPressed, this, [this] { View()->StopLoading(); });

    // No size goes to the view now: it starts at the middle one, which the menu shows checked.
    View()->EnableContextMenu();
    // Set before any load, so that even an unreachable start page shows our own page naming site.
    View()->ShowOwnErrorPages(site);
    View()->ShowHtml(kNoticePage);
    // Home in the menu navigates to this same startPage_, computed once in the constructor.
    View()->Navigate(startPage_);
}

void OnlineWindow::BuildMenu() {
    menu_->setObjectName("onlineMenu");
    connect(menu_->addAction(QStringLiteral("&Домой")), &QAction::triggered, this,
            [this] { View()->Navigate(startPage_); });
    menu_->addSeparator();

    QMenu* sizes = menu_->addMenu(QStringLiteral("&Размер шрифта"));
    sizes->setObjectName("sizeMenu");
    // The group, owned by the window, keeps just one size checked at a time.
    auto* group = new QActionGroup(this);
    const QString texts[] = {QStringLiteral("Самый мелкий"), QStringLiteral("Мелкий"),
                             QStringLiteral("Средний"), QStringLiteral("Крупный"),
                             QStringLiteral("Самый крупный")};
    for (int level = 0; level < 5; ++level) {
        QAction* size = sizes->addAction(texts[level]);
        // The level travels as the action's data and is read back when the action fires.
        size->setData(level);
        size->setCheckable(true);
        size->setChecked(level == widgets::kDefaultZoomLevel);
        group->addAction(size);
        connect(size, &QAction::triggered, this,
                [this, size] { View()->SetZoomLevel(size->data().toInt()); });
    }
    menu_->addSeparator();
    QAction* close = menu_->addAction(QStringLiteral("&Закрыть"));
    widgets::ShowShortcut(close, QKeySequence(Qt::Key_Escape));
    // accept ends the dialog with result 1, the same result a declined close request gives.
    connect(close, &QAction::triggered, this, &QDialog::accept);
}

}  // namespace tarvik::web
