#include "web/reader_page.h"

namespace tarvik::web {

// Without scripts a page cannot type an address, so a typed load of the main frame is one the
// program made; a refresh, a redirect, a link or a frame is the page's own doing.
bool ReaderPage::acceptNavigationRequest(const QUrl&, NavigationType type, bool isMainFrame) {
    return isMainFrame && type == NavigationTypeTyped;
}

QWebEnginePage* ReaderPage::createWindow(WebWindowType) { return nullptr; }

void ReaderPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

}  // namespace tarvik::web
