#pragma once

#include <QWebEnginePage>

namespace tarvik::web {

// A page of the web windows' small browser. It has one view, so a link or a script that asks
// for a new window loads in this page instead; it keeps no files, so its context menu offers no
// saving, downloading or other windows; and it fetches no page icons, which nothing shows.
class BrowserPage final : public QWebEnginePage {
    Q_OBJECT

public:
    BrowserPage(QWebEngineProfile* profile, QObject* parent);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace tarvik::web
