/*
 * Gives a window a Ctrl+Q shortcut that runs an optional hook and then quits the application.
 */
#include "widgets/quit_key.h"

#include <QAction>
#include <QCoreApplication>
#include <QShortcut>
#include <QWidget>

namespace tarvik::widgets {

void QuitOnQuitKey(QWidget* window, std::function<void()> before) {
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window), &QShortcut::activated, window,
                     [before = std::move(before)] {
                         if (before) before();
                         // Every event loop ends: the modal windows' and then the program's.
                         QCoreApplication::quit();
                     });
}

void ShowShortcut(QAction* entry, const QKeySequence& keys) {
    entry->setShortcut(keys);
    // With WidgetShortcut the entry's keys act only while its menu has the focus, so they never
    // compete with the window's own shortcut.
    entry->setShortcutContext(Qt::WidgetShortcut);
}

}  // namespace tarvik::widgets
