// What a bare Qt Widgets program costs, the measure of the program's own start and memory: one
// window with a list of 100 rows and a QTextBrowser page beside it, in one process. With
// --start it shows its window offscreen, prints the milliseconds from its process start to
// then, and ends; without, it stays up on the display, for reading its memory.
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTextBrowser>
#include <cstdio>
#include <cstring>

#include "process_clock.h"

int main(int argc, char** argv) {
    const bool start = argc > 1 && std::strcmp(argv[1], "--start") == 0;
    if (start) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QHBoxLayout(&window);
    auto* list = new QListWidget(&window);
    for (int row = 1; row <= 100; ++row) list->addItem(QStringLiteral("Цитатник %1").arg(row));
    auto* page = new QTextBrowser(&window);
    page->setHtml(
        QStringLiteral("<html><body><center><b>Цитатник</b></center><br>В базе 100 цитат."
                       "<br>База обновлена 13.12.2026</body></html>"));
    layout->addWidget(list);
    layout->addWidget(page, 1);
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    if (start) {
        std::printf("%.1f\n", tarvik::bench::MillisecondsSinceStart());
        return 0;
    }
    return app.exec();
}
