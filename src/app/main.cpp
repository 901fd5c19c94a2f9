#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "base/base_folders.h"
#include "base/catalogue.h"
#include "reader/favourites.h"
#include "reader/freed_memory.h"
#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "ui/catalogue_window.h"
#include "ui/qt_platform.h"
#include "ui/russian_texts.h"
#include "ui/single_instance.h"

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

// Qt's own options, which QApplication takes from the command line (-platform offscreen, ...).
const char* const kQtOptionsWithValue[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "style",           "stylesheet",         "display",       "geometry"};
const char* const kQtFlags[] = {"reverse", "widgetcount"};

// The exit status when the command line is answered without the windows: --help, --version or
// a mistake. Nothing here touches the window system, so it works without a display.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reader for collections of short humorous texts (bases): it "
                       "lists the bases beside the program, in ~/.local/share/tarvik/bases "
                       "and in /usr/share/tarvik/bases, and shows them a text a page."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    auto usageError = [](const QString& message) {
        std::fprintf(stderr, "tarvik: %s\nSee tarvik --help.\n", qPrintable(message));
        return 2;
    };
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(help)) {
        // Without an application object the parser cannot know the program's name.
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                        QStringLiteral("tarvik"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("tarvik %s\n", TARVIK_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(
            QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst()));
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    tarvik::MapLargeBlocksApart();
    if (const std::optional<int> status = AnswerCommandLine(argc, argv)) return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvik"));
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvik.png")));
    // Wayland desktops find the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarvik.Tarvik"));
    tarvik::ui::SpeakRussian();

    tarvik::ProgramState program;
    tarvik::ui::QtSettingsStore settings;
    tarvik::Favourites favourites(tarvik::FavouritesPath());
    tarvik::ReadingSession session(program, settings, favourites);
    tarvik::ui::CatalogueWindow window(session, QUrl(QStringLiteral(TARVIK_SITE_URL)));

    tarvik::ui::SingleInstance instance;
    if (!instance.Claim()) return 0;
    QObject::connect(&instance, &tarvik::ui::SingleInstance::activationRequested, &window,
                     &tarvik::ui::CatalogueWindow::BringToFront);

    const QString exe = QCoreApplication::applicationFilePath();
    const tarvik::BaseCatalogue catalogue = CatalogueOf(exe);
    if (!window.ShowCatalogue(catalogue)) return 0;
    // The catalogue has read the favourites for their row; a file it could not read is said once.
    if (const std::string& error = session.FavouritesError(); !error.empty()) {
        std::fprintf(stderr, "tarvik: %s; favourites are off\n", error.c_str());
    }
    // A program that carries its bases lists no others, so it takes none either.
    const std::optional<std::filesystem::path> userFolder = tarvik::UserBasesFolder();
    if (!catalogue.BasesInOwnFile() && userFolder) {
        window.AllowAddingBases(*userFolder, [exe] { return CatalogueOf(exe); });
    }
    program.DigitGroupSeparator = u' ';
    program.Random.seed(TickCount());

    window.show();
    return app.exec();
}
