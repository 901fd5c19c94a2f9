/*
 * Runs a piece of work on its own thread and shows progress only when the work lasts. The work and
 * the dialog share two atomics: the step count the work reports, and the cancel flag that the step
 * callback returns. A timer copies the count into the dialog every 50 ms and accepts the dialog
 * once the work is done.
 */
#include "ui/work_progress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>

#include "widgets/quit_key.h"

namespace tarvik::ui {

bool RunWithProgress(const std::function<void(const WorkStep&)>& work, const WorkLook& look, QWidget* parent,
                     const std::function<void(QDialog&)>& show) {
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    std::future<void> running = std::async(std::launch::async, [&] {
        work([&](int steps) {
            done = steps;
            return !cancelled;
        });
    });
    // Whatever way this returns, the work has ended before what it uses goes.
    const auto stop = qScopeGuard([&] {
        cancelled = true;
        // Setting cancelled before waiting lets work that is still running stop at its next step
        // instead of running to its end.
        if (running.valid()) running.wait();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Work done within kQuietWorkMs (300 ms) shows no dialog: work taking 200 ms returns true
    // here, with only the wait cursor seen.
    const bool quick = running.wait_for(std::chrono::milliseconds(kQuietWorkMs)) == std::future_status::ready;
    QApplication::restoreOverrideCursor();
    if (quick) {
        // get rethrows whatever the work threw.
        running.get();
        return true;
    }

    QProgressDialog progress(parent);
    progress.setObjectName(look.Name);
    progress.setWindowTitle(QStringLiteral("Тарвик"));
    progress.setCancelButtonText(QStringLiteral("Отмена"));
    progress.setRange(0, look.Total);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(360);
    // Ctrl+Q cancels the work and quits, as from the window under it.
    widgets::QuitOnQuitKey(&progress, [&progress] { progress.cancel(); });
    const auto tell = [&] {
        if (look.Total > 0) progress.setValue(done);
        progress.setLabelText(look.Label(done));
        if (running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) progress.accept();
    };
    tell();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &progress, tell);
    ticks.start(50);
    show(progress);
    // Cancelling, or any ending other than accept, returns false, and the guard then stops the
    // work.
    if (progress.wasCanceled() || progress.result() != QDialog::Accepted) return false;
    running.get();
    return true;
}

}  // namespace tarvik::ui
