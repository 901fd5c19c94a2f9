#include "web/web_program.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <memory>

#include "web/online_window.h"
#include "web/update_window.h"
#include "widgets/web_window_request.h"
#include "widgets/window_style.h"

namespace tarvik::web {
namespace {

// Notes a request to quit the application, the one way its loop ends while the window is up:
// Ctrl+Q in the window (widgets/quit_key.h), or the session ending.
class QuitWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) asked = true;
        return false;
    }
    bool asked = false;
};

// The window stays above its opener, a window of another program, in the middle of it, and the
// window manager holds it modal there. The opener's stand-in must outlive the window.
std::unique_ptr<QWindow> PutOver(QDialog& window, WId openerId, const QRect& openerGeometry) {
    window.setWindowModality(Qt::WindowModal);
    if (!openerGeometry.isEmpty()) widgets::CentreOver(&window, openerGeometry);
    if (!openerId) return nullptr;
    window.winId();
    std::unique_ptr<QWindow> opener(QWindow::fromWinId(openerId));
    if (!opener) return nullptr;
    window.windowHandle()->setTransientParent(opener.get());
    return opener;
}

}  // namespace

int ShowWebWindow(const widgets::WebWindowRequest& request) {
    std::unique_ptr<QWindow> opener;
    std::unique_ptr<QDialog> window;
    if (request.window == widgets::WebWindow::Update) {
        window = std::make_unique<UpdateWindow>(request.site, request.check);
    } else {
        window = std::make_unique<OnlineWindow>(request.site);
    }
    opener = PutOver(*window, request.opener, request.openerGeometry);

    // The window's closing ends the program; a quit asked for while it is up ends it too.
    const bool quitsAlone = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    QuitWatch quit;
    qApp->installEventFilter(&quit);
    QObject::connect(window.get(), &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });
    window->show();
    QApplication::exec();
    qApp->removeEventFilter(&quit);
    QApplication::setQuitOnLastWindowClosed(quitsAlone);
    return quit.asked ? widgets::kQuitStatus : 0;
}

}  // namespace tarvik::web
