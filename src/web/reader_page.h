#pragma once

#include <QWebEnginePage>

namespace tarvik::web {

// A page that shows only the documents its view hands it: every other navigation, whether
// a link in an item or a redirect, is refused, and no window is opened.
class ReaderPage final : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace tarvik::web
