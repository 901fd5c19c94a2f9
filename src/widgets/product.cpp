/*
 * Turns the product site's URL into page addresses and the text shown to the user.
 */
#include "widgets/product.h"

namespace tarvik::widgets {

QUrl SitePage(const QUrl& site, const QString& path) {
    QUrl page = site.adjusted(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
    page.setPath(page.path() + path);
    return page;
}

QString SiteAddress(const QUrl& site) { return site.toString(QUrl::StripTrailingSlash); }

}  // namespace tarvik::widgets
