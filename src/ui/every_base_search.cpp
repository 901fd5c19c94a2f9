/*
 * Searches every base on another thread through std::async while this thread waits. A search that
 * ends within kQuietSearchMs shows only the wait cursor. A longer one shows a progress dialog
 * through the caller's show function, refreshed every 50 ms from an atomic count of searched
 * bases. The dialog accepts itself once the future is ready. On any return, the scope guard sets
 * the cancel flag and waits for the thread before the locals it captures by reference go away.
 */
#include "ui/every_base_search.h"

#include <QApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>

namespace tarvik::ui {

std::optional<EveryBaseHits> SearchEveryBaseWithProgress(ReadingSession& session, std::u16string_view typed,
                                                         QWidget* parent,
                                                         const std::function<void(QDialog&)>& show) {
    std::atomic<int> searched{0};
    std::atomic<bool> cancelled{false};
    const std::u16string text(typed);
    std::future<std::optional<EveryBaseHits>> search = std::async(std::launch::async, [&] {
        return session.SearchEveryBase(text, [&](int bases) {
            searched = bases;
            // Returning false tells the search to stop, which is how Cancel reaches the other
            // thread.
            return !cancelled;
        });
    });
    // Whatever way this returns, the search has ended before what it uses goes.
    const auto stop = qScopeGuard([&] {
        cancelled = true;
        if (search.valid()) search.wait();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool quick =
        search.wait_for(std::chrono::milliseconds(kQuietSearchMs)) == std::future_status::ready;
    QApplication::restoreOverrideCursor();
    if (quick) return search.get();

    const int total = session.Catalogue().Count();
    QProgressDialog progress(parent);
    progress.setObjectName("SearchProgress");
    progress.setWindowTitle(QStringLiteral("Тарвик"));
    progress.setCancelButtonText(QStringLiteral("Отмена"));
    progress.setRange(0, total);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(360);
    const auto tell = [&] {
        progress.setValue(searched);
        progress.setLabelText(
            QStringLiteral("Поиск во всех базах: просмотрено %1 из %2").arg(searched).arg(total));
        if (search.wait_for(std::chrono::seconds(0)) == std::future_status::ready) progress.accept();
    };
    tell();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &progress, tell);
    ticks.start(50);
    show(progress);
    // A dialog ended any way other than by its own accept counts as cancelled, and the guard then
    // stops the search.
    if (progress.wasCanceled() || progress.result() != QDialog::Accepted) return std::nullopt;
    return search.get();
}

}  // namespace tarvik::ui
