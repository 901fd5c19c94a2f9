/*
 * Tests the single-instance guard, a lock file `tarvik.lock` and a local socket `tarvik.socket`
 * kept in a runtime folder, with a fallback folder for when the runtime one cannot be used.
 * Damaged builds a runtime or fallback folder in the way a Damage value names, and Answers finds
 * out which folder ends up with a listening socket. The data-driven rows pair runtime and fallback
 * damage with the folder expected to serve and the warning expected on stderr. The first
 * SingleInstance must claim in every row, and a second one built while it lives must not. The last
 * test runs the whole program twice through QProcess with a controlled environment.
 */
#include "ui/single_instance.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "support/window_test_support.h"

using tarvik::ui::SingleInstance;

namespace {

// How the runtime folder (or the fallback) is damaged before the start.
enum class Damage {
    None,
    Missing,           // its parent is missing too, so it cannot be made
    NotAFolder,        // a plain file
    OthersFolder,      // owned by another user
    WritableByOthers,  // mode 0777
    FolderAtLock,
    GarbageAtLock,
    FileAtSocket,
    FolderAtSocket,
};

// Which folder ends up with the listening socket; with Nobody neither answers, yet the first Claim
// still succeeds.
enum class Serves { Runtime, Fallback, Nobody };

// Plants a plain file where a folder, lock or socket is expected, creating or truncating it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The folder as damage leaves it; path names where it should be.
QString Damaged(const QString& path, Damage damage) {
    // Missing, NotAFolder and OthersFolder return at once; every other kind falls through, makes
    // the folder and plants its damage inside it.
    switch (damage) {
        case Damage::Missing:
            return path + "/missing";
        case Damage::NotAFolder:
            WriteBytes(path, "not a folder");
            return path;
        case Damage::OthersFolder:
            // Root can give a folder away; anyone else finds one of root's.
            if (geteuid() != 0) return QStringLiteral("/");
            QDir().mkpath(path);
            // A failed chown returns an empty path, which the caller's non-empty check turns into
            // a test failure.
            if (chown(QFile::encodeName(path).constData(), 65534, 65534) != 0) return {};
            return path;
        default:
            break;
    }
    QDir().mkpath(path);
    // Every kind but WritableByOthers gets 0700, so the folder itself passes as private and only
    // the planted entry is at fault.
    chmod(QFile::encodeName(path).constData(), damage == Damage::WritableByOthers ? 0777 : 0700);
    const QDir dir(path);
    // The entry names match what the guard and Answers use: tarvik.lock and tarvik.socket directly
    // inside the folder.
    if (damage == Damage::FolderAtLock) dir.mkdir("tarvik.lock");
    if (damage == Damage::GarbageAtLock) WriteBytes(dir.filePath("tarvik.lock"), "garbage\x01\x02");
    if (damage == Damage::FileAtSocket) WriteBytes(dir.filePath("tarvik.socket"), "foreign");
    if (damage == Damage::FolderAtSocket) dir.mkdir("tarvik.socket");
    return path;
}

// True only if something accepts a local connection at folder/tarvik.socket within 1000 ms.
bool Answers(const QString& folder) {
    QLocalSocket socket;
    socket.connectToServer(QDir(folder).filePath("tarvik.socket"));
    return socket.waitForConnected(1000);
}

// Gives the effective user's login name, or an empty string if it has no passwd entry. It names
// the toolkit's runtime-<user> folder in the unset-XDG row.
QString UserName() {
    const passwd* user = getpwuid(geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

}  // namespace

// Registers both enums with the meta-type system, so addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Serves)

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // Four columns: the damage to the runtime folder, the damage to the fallback, the folder that
    // should answer, and a warning pattern.
    void aDamagedFolderCostsTheGuardNeverTheStart_data() {
        QTest::addColumn<Damage>("runtime");
        QTest::addColumn<Damage>("fallback");
        QTest::addColumn<Serves>("serves");
        QTest::addColumn<QString>("why");  // what stderr says, as a pattern; empty for nothing

        QTest::newRow("sound") << Damage::None << Damage::None << Serves::Runtime << QString();
        // The lock file is replaced, so the runtime folder still serves; the warning names the
        // replaced lock.
        QTest::newRow("garbage at the lock") << Damage::GarbageAtLock << Damage::None << Serves::Runtime
                                             << "replacing .*tarvik.lock, which is no lock";
        QTest::newRow("a file at the socket")
            << Damage::FileAtSocket << Damage::None << Serves::Runtime << QString();
        // Each of these makes the runtime folder unusable, so the guard must move to the fallback
        // and say why.
        QTest::newRow("missing") << Damage::Missing << Damage::None << Serves::Fallback
                                 << "cannot make the folder";
        QTest::newRow("not a folder")
            << Damage::NotAFolder << Damage::None << Serves::Fallback << "is not a private folder";
        QTest::newRow("another user's")
            << Damage::OthersFolder << Damage::None << Serves::Fallback << "is not a private folder";
        QTest::newRow("writable by others")
            << Damage::WritableByOthers << Damage::None << Serves::Fallback << "is not a private folder";
        QTest::newRow("a folder at the lock")
            << Damage::FolderAtLock << Damage::None << Serves::Fallback << "cannot take the lock";
        QTest::newRow("a folder at the socket")
            << Damage::FolderAtSocket << Damage::None << Serves::Fallback << "cannot listen at";
        // With both folders owned by others neither can hold the guard, yet the start still goes
        // on.
        QTest::newRow("fallback squatted too") << Damage::OthersFolder << Damage::OthersFolder
                                               << Serves::Nobody << "no folder for the single-instance guard";
        QTest::newRow("fallback cannot be made") << Damage::NotAFolder << Damage::Missing << Serves::Nobody
                                                 << "no folder for the single-instance guard";
    }

    // The start goes on wherever the guard can live, and a second start still finds the first
    // there.
    void aDamagedFolderCostsTheGuardNeverTheStart() {
        // Every row builds its folders afresh under a new QTemporaryDir, so no row sees another
        // row's leftovers.
        QFETCH(Damage, runtime);
        QFETCH(Damage, fallback);
        QFETCH(Serves, serves);
        QFETCH(QString, why);
        QTemporaryDir root;
        const QString runtimeFolder = Damaged(root.filePath("runtime"), runtime);
        // An undamaged fallback is left unmade, so a row that falls back proves the guard creates
        // it. The permission check below then tests the mode it was given.
        const QString fallbackFolder = fallback == Damage::None
                                           ? root.filePath("fallback")
                                           : Damaged(root.filePath("fallback"), fallback);
        QVERIFY(!runtimeFolder.isEmpty() && !fallbackFolder.isEmpty());
        // ignoreMessage makes the warning required: QtTest fails the row if a matching message
        // never arrives. Rows with an empty pattern expect no message.
        if (!why.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarvik: .*" + why));

        SingleInstance first(runtimeFolder, fallbackFolder);
        QVERIFY(first.Claim());
        QCOMPARE(Answers(runtimeFolder), serves == Serves::Runtime);
        QCOMPARE(Answers(fallbackFolder), serves == Serves::Fallback);
        if (serves == Serves::Fallback) {
            // The mask 0x0077 covers Qt's group and other read, write and execute bits, so the
            // made fallback must grant nobody but its owner.
            QCOMPARE(QFileInfo(fallbackFolder).permissions() & 0x0077, QFile::Permissions());
        }
        if (serves != Serves::Nobody) {
            // Built while first is still in scope, so its Claim finds the live guard and yields.
            SingleInstance second(runtimeFolder, fallbackFolder);
            QVERIFY(!second.Claim());
        }
    }

    // A lock of a living process that does not answer is no instance to give way to, nor a
    // reason to start a second guard elsewhere.
    void aLockNobodyAnswersForStartsWithoutTheGuard() {
        // The lock is held by this test process, so its pid is alive, but nothing listens at the
        // socket in the same folder.
        QTemporaryDir root;
        QLockFile held(root.filePath("tarvik.lock"));
        QVERIFY(held.tryLock(0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^tarvik: the instance .* does not answer"));
        QTest::ignoreMessage(QtWarningMsg, "tarvik: starting without the single-instance guard");
        SingleInstance next(root.path(), root.filePath("fallback"));
        // Claim still succeeds, and the fallback is never created, since the runtime folder itself
        // is sound.
        QVERIFY(next.Claim());
        QVERIFY(!QFile::exists(root.filePath("fallback")));
    }

    void theProgramShowsItsWindowWithAnUnusableRuntimeFolder_data() {
        QTest::addColumn<bool>("runtimeSet");  // XDG_RUNTIME_DIR set to the damaged folder
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("why");
        // Unset, the toolkit's own runtime folder in the temporary folder is no folder either.
        QTest::newRow("no runtime folder") << false << Damage::NotAFolder << "tarvik: no runtime folder";
        // Each row's pattern is looked for as a plain substring of the child's stderr.
        QTest::newRow("garbage at the lock") << true << Damage::GarbageAtLock << "tarvik: replacing";
        QTest::newRow("a folder at the lock")
            << true << Damage::FolderAtLock << "tarvik: cannot take the lock";
    }

    // The program itself: it starts, says why on stderr, and keeps its guard somewhere a second
    // start finds it.
    void theProgramShowsItsWindowWithAnUnusableRuntimeFolder() {
        // The child runs on the offscreen platform, and TMPDIR points into temp. The fallback and
        // the toolkit's own runtime folder therefore land where the test can damage and inspect
        // them.
        QFETCH(bool, runtimeSet);
        QFETCH(Damage, damage);
        QFETCH(QString, why);
        QTemporaryDir temp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", temp.path());
        // The fallback name the program is expected to use, tarvik-<euid> in TMPDIR; it is the
        // serving folder unless a row says otherwise.
        const QString fallback = temp.filePath(QStringLiteral("tarvik-%1").arg(geteuid()));
        QString serving = fallback;
        if (runtimeSet) {
            const QString runtime = Damaged(temp.filePath("runtime"), damage);
            environment.insert("XDG_RUNTIME_DIR", runtime);
            // Only garbage at the lock leaves the runtime folder usable after the lock is
            // replaced; a folder at the lock pushes the guard to the fallback.
            if (damage == Damage::GarbageAtLock) serving = runtime;
        } else {
            environment.remove("XDG_RUNTIME_DIR");
            // The return value is dropped: the damaged folder only has to exist where the toolkit
            // would look.
            Damaged(temp.filePath("runtime-" + UserName()), damage);
        }

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(QStringLiteral(TARVIK_PROGRAM));
        QVERIFY(first.waitForStarted());
        // Up to 20 s for the first instance to start listening where it is expected.
        QTRY_VERIFY_WITH_TIMEOUT(Answers(serving), 20000);
        QByteArray said;
        // readAllStandardError drains the pipe, so the text is gathered in said across polls; the
        // pattern may arrive split over several reads.
        QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardError()).contains(why.toUtf8()), 10000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(TARVIK_PROGRAM));
        // The second start must find the first instance, end by itself with 0, and leave the first
        // running.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

TARVIK_WINDOW_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
