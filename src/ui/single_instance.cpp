#include "ui/single_instance.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace tarvik::ui {
namespace {

// The one message the socket takes; anything else is dropped.
constexpr char kActivate[] = "activate\n";
constexpr int kMessageSize = sizeof kActivate - 1;

// A second start waits up to about three seconds for a first one that is still starting to
// listen: tries of a 100 ms connect with 50 ms between, then 500 ms to hand over the message.
constexpr int kConnectTries = 20;
constexpr int kConnectWaitMs = 100;
constexpr int kTryPauseMs = 50;
constexpr int kWriteWaitMs = 500;

// Says on stderr why the guard is not where it should be.
void Warn(const QString& what) { qWarning("tarvik: %s", qUtf8Printable(what)); }

// A folder only this user can change, made with mode 0700 when missing. Anyone else who can
// write in it could take the lock or stand in for the socket.
bool MakePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        Warn(QStringLiteral("cannot make the folder %1: %2")
                 .arg(folder, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    struct stat info {};
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Warn(QStringLiteral("%1 is not a private folder of this user").arg(folder));
        return false;
    }
    return true;
}

// Tells the instance at socketPath to come to the front. The instance may still be starting:
// it is given a moment to listen.
bool Activate(const QString& socketPath) {
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kConnectWaitMs)) {
            socket.write(kActivate, kMessageSize);
            socket.waitForBytesWritten(kWriteWaitMs);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(kTryPauseMs);
    }
    return false;
}

bool ProcessLives(qint64 pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& fallback, QObject* parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder),
      fallback_(fallback.isEmpty() ? QDir::temp().filePath(QStringLiteral("tarvik-%1").arg(geteuid()))
                                   : fallback) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim() {
    if (folder_.isEmpty()) Warn(QStringLiteral("no runtime folder"));
    for (const QString& folder : {folder_, fallback_}) {
        if (folder.isEmpty()) continue;
        switch (ClaimIn(folder)) {
            case Outcome::Claimed:
                return true;
            case Outcome::Running:
                return false;
            case Outcome::Unguarded:
                Warn(QStringLiteral("starting without the single-instance guard"));
                return true;
            case Outcome::Unusable:
                break;
        }
    }
    Warn(QStringLiteral("no folder for the single-instance guard; starting without it"));
    return true;
}

SingleInstance::Outcome SingleInstance::ClaimIn(const QString& folder) {
    if (!MakePrivateFolder(folder)) return Outcome::Unusable;
    const QDir dir(folder);
    const QString lockPath = dir.filePath(QStringLiteral("tarvik.lock"));
    const QString socketPath = dir.filePath(QStringLiteral("tarvik.socket"));
    auto lock = std::make_unique<QLockFile>(lockPath);
    // QLockFile sees through a lock whose process is gone, so a crash blocks no later start.
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock->getLockInfo(&pid, &host, &application) && ProcessLives(pid)) {
            if (Activate(socketPath)) return Outcome::Running;
            Warn(QStringLiteral("the instance %1 holds %2 but does not answer").arg(pid).arg(lockPath));
            return Outcome::Unguarded;
        }
        // Something that is no lock of a living process stands at the lock's place.
        Warn(QStringLiteral("replacing %1, which is no lock of a running instance").arg(lockPath));
        lock->removeStaleLockFile();
        locked = lock->tryLock(0);
    }
    if (!locked) {
        Warn(QStringLiteral("cannot take the lock %1").arg(lockPath));
        return Outcome::Unusable;
    }
    if (!Listen(socketPath)) return Outcome::Unusable;
    lock_ = std::move(lock);
    return Outcome::Claimed;
}

bool SingleInstance::Listen(const QString& socketPath) {
    // What stands at the socket's place is left from an instance that is gone, or foreign.
    QLocalServer::removeServer(socketPath);
    if (server_.listen(socketPath)) return true;
    Warn(QStringLiteral("cannot listen at %1: %2").arg(socketPath, server_.errorString()));
    return false;
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kMessageSize) return;
            const QByteArray message = socket->read(kMessageSize);
            socket->disconnectFromServer();
            if (message == QByteArray(kActivate, kMessageSize)) emit activationRequested();
        });
    }
}

}  // namespace tarvik::ui
