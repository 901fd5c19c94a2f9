#include "ui/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace tarvik::ui {
namespace {

// The one message the socket takes; anything else is dropped.
constexpr char kActivate[] = "activate\n";
constexpr int kMessageSize = sizeof kActivate - 1;

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim() {
    QDir().mkpath(folder_);
    const QString socketPath = QDir(folder_).filePath(QStringLiteral("tarvik.socket"));
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(QStringLiteral("tarvik.lock")));
    // QLockFile sees through a lock whose process is gone, so a crash blocks no later start.
    if (lock_->tryLock(0)) {
        QLocalServer::removeServer(socketPath);
        server_.listen(socketPath);
        return true;
    }
    lock_.reset();
    // The first instance may still be starting: give it a moment to listen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(100)) {
            socket.write(kActivate, kMessageSize);
            socket.waitForBytesWritten(500);
            socket.disconnectFromServer();
            return false;
        }
        QThread::msleep(50);
    }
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
