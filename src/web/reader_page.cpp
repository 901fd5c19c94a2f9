#include "web/reader_page.h"

#include "web/page_scheme.h"

namespace tarvik::web {

// Without scripts a page cannot type an address, so a typed load of the main frame is one the
// program made; a refresh, a redirect, a link or a frame is the page's own doing. The program
// hands the view documents, inline or by the page scheme, never other addresses.
bool ReaderPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const QString scheme = url.scheme();
    return isMainFrame && type == NavigationTypeTyped &&
           (scheme == QLatin1String(kPageScheme) || scheme == QLatin1String("data"));
}

QWebEnginePage* ReaderPage::createWindow(WebWindowType) { return nullptr; }

void ReaderPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                          const QString&) {}

}  // namespace tarvik::web
