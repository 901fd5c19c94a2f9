/*
 * Runs the separate web-window program and turns its ending into a WebWindowEnd. A local event
 * loop waits for the process while the application's events go on. The outcome is read from how
 * the loop ended, then from a failed start, a crash and the exit code, in that order.
 * WebProgramFile picks the build copy beside the program, or else the installed one.
 */
#include "ui/web_window_process.h"

#include <csignal>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include "widgets/web_window_request.h"

namespace tarvik::ui {

WebWindowEnd RunWebWindowProcess(const QString& program, const QStringList& arguments) {
    // A missing program is reported before QProcess tries to run it, with its path in the message.
    if (!QFileInfo(program).isFile()) {
        return {WebWindowEnd::Failed,
                QStringLiteral("Веб-окна не установлены: нет программы %1.").arg(program)};
    }
    QProcess process;
    // What the engine says goes where the program's own lines go.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef __linux__
    // Should this program be killed, its web window goes with it rather than stay over nothing.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    QEventLoop loop;
    bool ended = false;
    const auto end = [&ended, &loop] {
        ended = true;
        loop.quit();
    };
    QObject::connect(&process, &QProcess::finished, &loop, end);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [end](QProcess::ProcessError error) {
        // Only a failed start ends the wait here; other errors leave the ending to finished.
        if (error == QProcess::FailedToStart) end();
    });
    process.start(program, arguments);
    // start can report a failed start at once, before the loop runs, so the loop is entered only
    // if nothing has ended yet.
    if (!ended) loop.exec();
    // The loop ended before the program: the application is quitting.
    if (!ended) {
        process.kill();
        // Waits so that the killed process has ended before QProcess is destroyed on return.
        process.waitForFinished();
        return {WebWindowEnd::QuitAsked, {}};
    }
    if (process.error() == QProcess::FailedToStart) {
        return {WebWindowEnd::Failed, QStringLiteral("Не удалось запустить программу веб-окон %1: %2")
                                          .arg(program, process.errorString())};
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        return {WebWindowEnd::Failed,
                QStringLiteral("Программа веб-окон %1 завершилась аварийно.").arg(program)};
    }
    // Exit code 0 is a plain close and kQuitStatus asks Tarvik to quit; any other code is a
    // failure, so code 3 reads "(код 3)".
    switch (process.exitCode()) {
        case 0:
            return {WebWindowEnd::Closed, {}};
        case widgets::kQuitStatus:
            return {WebWindowEnd::QuitAsked, {}};
        default:
            return {WebWindowEnd::Failed,
                    QStringLiteral("Программа веб-окон %1 завершилась с ошибкой (код %2).")
                        .arg(program)
                        .arg(process.exitCode())};
    }
}

QString WebProgramFile() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_WEB_PROGRAM_NAME);
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" TARVIK_WEB_PROGRAM_INSTALLED));
}

}  // namespace tarvik::ui
