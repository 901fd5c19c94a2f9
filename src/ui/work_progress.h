#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QWidget;

namespace tarvik::ui {

// What a long piece of work, such as the search through every base or a book being saved, is
// told between its steps, with the count of steps done; false tells it to stop.
using WorkStep = std::function<bool(int done)>;

// How the progress of the work looks: its dialog's object name, its count of steps (0 when not
// known: the bar then only moves) and its line for the steps done.
struct WorkLook {
    QString Name;
    int Total = 0;
    std::function<QString(int done)> Label;
};

// Runs work on a thread of its own while the window's loop goes on. The window waits for it up to
// kQuietWorkMs under the wait cursor; longer work shows a progress dialog by show (which runs it
// modally over parent), where Esc, "Отмена" or the program's quitting cancels it: work is told to
// stop at its next step, and this returns once it has. False when cancelled; what work throws is
// thrown here.
bool RunWithProgress(const std::function<void(const WorkStep&)>& work, const WorkLook& look, QWidget* parent,
                     const std::function<void(QDialog&)>& show);

inline constexpr int kQuietWorkMs = 300;

}  // namespace tarvik::ui
