// tarvik-web, the program of the web windows: the catalogue starts it for the update check or
// the online window, and it ends when that window closes, taking the browser engine with it.
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <cstdio>
#include <optional>

#include "ui/russian_texts.h"
#include "web/web_program.h"
#include "widgets/web_window_request.h"

int main(int argc, char** argv) {
    // The command line is read before anything touches the window system.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<tarvik::widgets::WebWindowRequest> request =
        tarvik::widgets::ParseWebProgramArguments(arguments, error);
    if (!request) {
        std::fprintf(stderr, "tarvik-web: %s\n", qPrintable(error));
        return 2;
    }
    // The browser engine cannot start its sandbox for root (containers, CI); everyone else keeps it.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The windows' small pages are drawn in software, with no GPU process to start and keep.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");

    QApplication app(argc, argv);
    // A normal start prints nothing: the engine would report its graphics set-up.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QApplication::setApplicationName(QStringLiteral("tarvik"));
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvik.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarvik.Tarvik"));
    tarvik::ui::SpeakRussian();
    tarvik::ui::SpeakRussianOnTheWeb();
    return tarvik::web::ShowWebWindow(*request);
}
