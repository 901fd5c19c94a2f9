// The program's speed as a user meets it, offscreen: from process start to the catalogue
// shown, from the open command to the first page of the largest base loaded in the view, and
// each Next after it. Run without arguments: it writes the largest base to a temporary folder,
// starts itself on it a few times, and prints the medians.
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/catalogue.h"
#include "base/record_writer.h"
#include "largest_base.h"
#include "process_clock.h"
#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "ui/catalogue_window.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "widgets/rich_text_view.h"

namespace {

// kRuns child processes per program are measured, and kNexts Next commands are timed in each child
// run.
constexpr int kRuns = 5;
constexpr int kNexts = 20;

// One measured start of the program's windows on the bases of folder.
int MeasureOnce(const QString& folder) {
    tarvik::ProgramState program;
    tarvik::ui::QtSettingsStore settings;
    tarvik::Favourites favourites(tarvik::FavouritesPath());
    tarvik::ReadingSession session(program, settings, favourites);
    tarvik::ui::CatalogueWindow window(session, QUrl());
    const tarvik::BaseCatalogue catalogue = tarvik::CatalogueFromFolder(folder.toStdString());
    // A failure here exits the child with 1, which MeasureRuns reports as a failed run.
    if (!window.ShowCatalogue(catalogue)) return 1;
    window.show();
    QApplication::processEvents();
    // Read after processEvents, so the window's first pending events have been handled before the
    // time is taken.
    const double catalogueShown = tarvik::bench::MillisecondsSinceStart();

    QElapsedTimer clock;
    double firstPage = 0;
    std::vector<double> nexts;
    tarvik::ui::ReaderWindow* reader = nullptr;
    // The reader is caught as it is about to show, before its first page is handed to the view.
    class ReaderWatch final : public QObject {
    public:
        explicit ReaderWatch(std::function<void(tarvik::ui::ReaderWindow*)> found)
            : found_(std::move(found)) {}

    protected:
        // Returns false, so every event still goes on to its object unchanged.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show)
                if (auto* shown = qobject_cast<tarvik::ui::ReaderWindow*>(watched)) found_(shown);
            return false;
        }

    private:
        std::function<void(tarvik::ui::ReaderWindow*)> found_;
    };
    ReaderWatch watch([&](tarvik::ui::ReaderWindow* shown) {
        // Only the first reader shown is taken, so later Show events do not connect a second
        // handler.
        if (reader) return;
        reader = shown;
        QObject::connect(reader->View(), &tarvik::widgets::RichTextView::loadFinished, reader, [&] {
            // firstPage still 0 means no page has loaded yet. The first load is the time from the
            // open command, and each later load is one Next.
            if (firstPage == 0) {
                firstPage = clock.nsecsElapsed() / 1e6;
            } else {
                nexts.push_back(clock.nsecsElapsed() / 1e6);
            }
            // After kNexts timed Nexts the reader is ended with done(0), and no further Next is
            // triggered.
            if (nexts.size() == kNexts) {
                reader->done(0);
                return;
            }
            // Restarted here, so each Next is timed from its own command to its page loaded.
            clock.restart();
            // A zero timeout defers the Next to the event loop, so it starts after this load
            // handler returns rather than inside it.
            QTimer::singleShot(0, reader,
                               [&] { reader->Action(tarvik::ui::ReaderWindow::NextTag)->trigger(); });
        });
    });
    // An application-wide filter sees the Show of the reader window that OpenSelectedBase creates.
    qApp->installEventFilter(&watch);
    clock.start();
    window.OpenSelectedBase();

    std::sort(nexts.begin(), nexts.end());
    // Four numbers in the order MeasureRuns parses them: ms from process start to catalogue, open
    // to first page, median Next, and slowest Next.
    std::printf("%.1f %.1f %.1f %.1f\n", catalogueShown, firstPage, nexts[nexts.size() / 2], nexts.back());
    return 0;
}

// Takes a copy to sort. For an even count it picks the upper middle; with kRuns 5 it is the third
// value.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes the base once, then starts this same program with the folder as its argument kRuns times
// and collects each child's four numbers.
int MeasureRuns(const char* self) {
    QTemporaryDir folder;
    std::ofstream(folder.filePath("largest.trv").toStdString(), std::ios::binary)
        << *tarvik::WriteBase(tarvik::bench::MakeLargestBase());

    std::vector<double> shown, first, next, slowest;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        child.start(QString::fromLocal8Bit(self), {folder.path()});
        // A child that exceeds 120 seconds or exits non-zero stops the whole measure with its
        // stderr shown.
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", run, child.readAllStandardError().constData());
            return 1;
        }
        double values[4];
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf", &values[0], &values[1],
                        &values[2], &values[3]) != 4) {
            return 1;
        }
        shown.push_back(values[0]);
        first.push_back(values[1]);
        next.push_back(values[2]);
        slowest.push_back(values[3]);
    }
    // The bare Qt program, started as often, the same way.
    std::vector<double> bare;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        // The bare program is timed the same way, to give the ratio printed below.
        child.start(QStringLiteral(TARVIK_BARE_PROGRAM), {QStringLiteral("--start")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) return 1;
        bare.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    std::printf("medians of %d runs on the largest base (20446 items, 4717849 bytes):\n", kRuns);
    std::printf(
        "  process start to catalogue shown   %7.1f ms (goal 400; %.2f x the bare program's %.1f ms,"
        " goal 1.25)\n",
        Median(shown), Median(shown) / Median(bare), Median(bare));
    std::printf("  open command to first page loaded  %7.1f ms (goal 300)\n", Median(first));
    std::printf("  Next to page loaded, median        %7.1f ms (goal 50)\n", Median(next));
    // The median over runs of each run's slowest Next.
    std::printf("  Next to page loaded, slowest of %d %7.1f ms\n", kNexts, Median(slowest));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // With no folder argument this is the parent, which needs only a core application to start
    // children.
    if (argc < 2) {
        QCoreApplication app(argc, argv);
        return MeasureRuns(argv[0]);
    }
    // Set before QApplication is constructed, since the platform plugin is chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    return MeasureOnce(QString::fromLocal8Bit(argv[1]));
}
