/*
 * Sets up the engine's page for a browser with one view and no saving.
 */
#include "web/browser_page.h"

#include <QAction>
#include <QWebEngineSettings>

namespace tarvik::web {

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    for (const WebAction unused :
         {SavePage, ViewSource, OpenLinkInNewWindow, OpenLinkInNewTab, OpenLinkInNewBackgroundTab,
          DownloadLinkToDisk, DownloadImageToDisk, DownloadMediaToDisk}) {
        action(unused)->setVisible(false);
    }
}

// Every new-window request, from a link target or a script, loads into this same page.
QWebEnginePage* BrowserPage::createWindow(WebWindowType) { return this; }

}  // namespace tarvik::web
