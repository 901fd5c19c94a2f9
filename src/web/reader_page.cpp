#include "web/reader_page.h"

#include "web/page_scheme.h"

namespace tarvik::web {

bool ReaderPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return url.scheme() == QLatin1String(kPageScheme);
}

QWebEnginePage* ReaderPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace tarvik::web
