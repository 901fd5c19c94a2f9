#pragma once

#include <QWebEnginePage>

namespace tarvik::web {

// A page that shows only the documents its view hands it: every other navigation, whether
// a link in an item, a frame, a refresh or a redirect, is refused, no window is opened, and
// what the engine would log about the page goes nowhere.
class ReaderPage final : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};

}  // namespace tarvik::web
