#include "web/update_window.h"

#include "web/browser_view.h"
#include "widgets/product.h"
#include "widgets/soft_key_bar.h"

namespace tarvik::web {
namespace {

// The edition this program is, and the date of the bases it was made with, as the check page
// expects them.
constexpr char kEdition[] = "desktop";
constexpr char kBasesDate[] = "20090324";

QString NoticePage(const QUrl& site) {
    return QStringLiteral(
               "<html><body>Сейчас будет произведена попытка подключиться к интернету и проверить "
               "обновления...<br>В случае успешного подключения тут отобразится информация о версии.<br><br>"
               "Также проверить наличие новой версии можно вручную на сайте %1.</body></html>")
        .arg(widgets::SiteAddress(site).toHtmlEscaped());
}

// The check page, its three keys in the order the site reads them.
QUrl CheckUrl(const QUrl& site) {
    QUrl url = widgets::SitePage(site, QStringLiteral("/check.php"));
    url.setQuery(QStringLiteral("id=%1&base=%2&app=%3")
                     .arg(QLatin1String(kEdition), QLatin1String(kBasesDate),
                          QLatin1String(widgets::kProgramVersionDigits)));
    return url;
}

}  // namespace

UpdateWindow::UpdateWindow(const QUrl& site, QWidget* parent) : UpdateWindow(site, new BrowserView, parent) {}

UpdateWindow::UpdateWindow(const QUrl& site, BrowserView* view, QWidget* parent)
    : PageWindow("UpdateWindow", QStringLiteral("Обновление"), view, QSize(480, 560), parent), view_(view) {
    Keys()->SetLeftKey(QStringLiteral("Ok"));
    connect(Keys(), &widgets::SoftKeyBar::leftPressed, this, &QDialog::accept);
    View()->EnableContextMenu();
    View()->ShowOwnErrorPages(site);
    View()->ShowHtml(NoticePage(site).toStdU16String());
    View()->Navigate(CheckUrl(site));
}

}  // namespace tarvik::web
