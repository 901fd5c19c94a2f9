#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace tarvik::ui {

// Makes sure one instance of the program runs per user. The first instance holds a lock file
// and listens on a local socket, both in a private folder of the user: the runtime folder, or
// when that cannot serve, a folder of the program's own in the temporary folder. A later one
// finds the lock held, asks the first to come to the front and ends. A lock left by a crashed
// instance is taken over; another user's instance lives in another folder and is never
// reached. Only an instance that answers ends a later start: a folder that cannot serve, or a
// lock that nobody answers for, costs the guard, never the start, and is said on stderr.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    // folder: where the lock and the socket live; the user's runtime folder by default.
    // fallback: the folder tried when folder cannot serve; made with mode 0700 when missing.
    explicit SingleInstance(const QString& folder = {}, const QString& fallback = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // False when another instance runs and was told to come to the front; true otherwise,
    // with or without the guard.
    bool Claim();

signals:
    // A later instance asked this one to come to the front.
    void activationRequested();

private:
    enum class Outcome { Claimed, Running, Unguarded, Unusable };
    Outcome ClaimIn(const QString& folder);
    bool Listen(const QString& socketPath);
    void Accept();

    QString folder_;
    QString fallback_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace tarvik::ui
