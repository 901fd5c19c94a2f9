#pragma once

#include <QKeySequence>
#include <functional>

class QAction;
class QWidget;

namespace tarvik::widgets {

// Ctrl+Q on window quits the program, as it does from the list of bases, after before has
// closed the window the way its own closing would. A window shown modally blocks the list's own
// shortcut, so each window over it takes the key itself.
void QuitOnQuitKey(QWidget* window, std::function<void()> before = {});

// Shows the shortcut of a menu entry beside its text while the window's own shortcut runs it:
// the entry's shortcut acts only inside the open menu.
void ShowShortcut(QAction* entry, const QKeySequence& keys);

}  // namespace tarvik::widgets
