// The module of the web windows: the program loads it with QPluginLoader when the update check
// or the online window first opens, so that the browser engine is mapped only then.
#include <QObject>

#include "web/online_window.h"
#include "web/update_window.h"
#include "widgets/web_windows.h"

namespace tarvik::web {

class WebWindowsPlugin final : public QObject, public widgets::WebWindows {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVIK_WEB_WINDOWS_IID)
    Q_INTERFACES(tarvik::widgets::WebWindows)

public:
    QDialog* NewUpdateWindow(const QUrl& site, QWidget* parent) override {
        return new UpdateWindow(site, parent);
    }
    QDialog* NewOnlineWindow(const QUrl& site, QWidget* parent) override {
        return new OnlineWindow(site, parent);
    }
};

}  // namespace tarvik::web

#include "web_windows_plugin.moc"
