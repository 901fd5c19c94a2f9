/*
 * Builds the update window. It is a browser view inside a page window, with one "Ok" key that
 * accepts. The window first shows a notice naming the site, then loads the site's check page,
 * asked with edition, bases date and version. The notice is handed over before the check URL so it
 * stays up while the check loads. Our own error pages stand in if the site cannot be reached.
 */
#include "web/update_window.h"

#include <QUrlQuery>

#include "web/browser_view.h"
#include "widgets/product.h"
#include "widgets/soft_key_bar.h"

namespace tarvik::web {
namespace {

QString NoticePage(const QUrl& site) {
    // The site address is HTML-escaped because it is placed into markup.
    return QStringLiteral(
               "<html><body>Сейчас будет произведена попытка подключиться к интернету и проверить "
               "обновления...<br>В случае успешного подключения тут отобразится информация о версии.<br><br>"
               "Также проверить наличие новой версии можно вручную на сайте %1.</body></html>")
        .arg(widgets::SiteAddress(site).toHtmlEscaped());
}

// The check page, its three keys in the order the site reads them.
QUrl CheckUrl(const QUrl& site, const widgets::UpdateCheck& check) {
    QUrl url = widgets::SitePage(site, QStringLiteral("/check.php"));
    QUrlQuery query;
    // QUrlQuery keeps the items in this order and percent-encodes their values.
    query.setQueryItems({{QStringLiteral("id"), check.edition},
                         {QStringLiteral("base"), check.basesDate},
                         {QStringLiteral("app"), check.version}});
    url.setQuery(query);
    return url;
}

}  // namespace

UpdateWindow::UpdateWindow(const QUrl& site, const widgets::UpdateCheck& check, QWidget* parent)
    : UpdateWindow(site, check, new BrowserView, parent) {}

UpdateWindow::UpdateWindow(const QUrl& site, const widgets::UpdateCheck& check, BrowserView* view,
                           QWidget* parent)
    : PageWindow("UpdateWindow", QStringLiteral("Обновление"), view, QSize(480, 560), parent), view_(view) {
    Keys()->SetLeftKey(QStringLiteral("Ok"));
    // accept ends the window with result 1.
    connect(Keys(), &widgets::SoftKeyBar::leftPressed, this, &QDialog::accept);
    View()->EnableContextMenu();
    View()->ShowOwnErrorPages(site);
    View()->ShowHtml(NoticePage(site).toStdU16String());
    View()->Navigate(CheckUrl(site, check));
}

}  // namespace tarvik::web
