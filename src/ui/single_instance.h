#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace tarvik::ui {

// Makes sure one instance of the program runs per user. The first instance holds a lock file
// and listens on a local socket, both in the user's private runtime folder; a later one finds
// the lock held, asks the first to come to the front and ends. A lock left by a crashed
// instance is taken over; another user's instance lives in another folder and is never
// reached.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    // folder: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only instance; otherwise tells the running one to come to the
    // front and returns false.
    bool Claim();

signals:
    // A later instance asked this one to come to the front.
    void activationRequested();

private:
    void Accept();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace tarvik::ui
