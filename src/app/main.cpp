#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <chrono>
#include <exception>

#include "base/catalogue.h"
#include "reader/program_state.h"
#include "ui/catalogue_window.h"
#include "ui/qt_platform.h"
#include "ui/russian_texts.h"
#include "ui/single_instance.h"
#include "web/html_view.h"

namespace {

// The platform's millisecond tick count: milliseconds since the machine started.
std::uint32_t TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

tarvik::BaseCatalogue CatalogueOf(const QString& exe) {
    try {
        return tarvik::BuildCatalogue(exe.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's sandbox cannot start for root (containers, CI); everyone else keeps it.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    tarvik::web::HtmlView::RegisterSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // A normal start prints nothing: the engine would report its graphics set-up.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QApplication::setApplicationName(QStringLiteral("tarvik"));
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvik.png")));
    // Wayland desktops find the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarvik.Tarvik"));
    tarvik::ui::SpeakRussian(app);

    tarvik::ProgramState program;
    tarvik::ui::QtSettingsStore settings;
    tarvik::ui::CatalogueWindow window(program, settings, QUrl(QStringLiteral(TARVIK_SITE_URL)));

    tarvik::ui::SingleInstance instance;
    if (!instance.Claim()) return 0;
    QObject::connect(&instance, &tarvik::ui::SingleInstance::activationRequested, &window,
                     &tarvik::ui::CatalogueWindow::BringToFront);

    const tarvik::BaseCatalogue catalogue = CatalogueOf(QCoreApplication::applicationFilePath());
    if (!window.ShowCatalogue(catalogue)) return 0;
    program.DigitGroupSeparator = u' ';
    program.Random.seed(TickCount());

    window.show();
    return app.exec();
}
