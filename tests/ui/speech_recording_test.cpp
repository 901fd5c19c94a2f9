// Reading aloud through speech-dispatcher into a sound file: run by speech_recording_test.sh,
// which starts speech-dispatcher with a configuration that plays into the file TARVIK_RECORDING.
// Says how long the first sound took after Ctrl+R, with the engine cold and then warm.
#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "ui/read_aloud.h"
#include "ui/reader_window.h"
#include "ui/speech_module.h"

using tarvik::ui::ReaderWindow;

class SpeechRecordingTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    void readsIntoTheSoundFileColdThenWarm() {
        const QString recording = qEnvironmentVariable("TARVIK_RECORDING");
        if (recording.isEmpty()) QSKIP("run by speech_recording_test.sh");
        tarvik::test::WriteFile(dir / "kozlik.trv",
                                tarvik::test::MakeBaseFromUtf8("kozlik", {"name=Козлик"},
                                                               {"Жил-был у бабушки серенький козлик. Бабушка "
                                                                "козлика очень любила."}));
        session.SetCatalogue(tarvik::CatalogueFromFolder(dir.path()));
        tarvik::ui::UseSpeechModule(TARVIK_SPEECH_MODULE);
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        for (const char* engine : {"cold", "warm"}) {
            ReaderWindow window(session, nullptr);
            QVERIFY(window.Open(0));
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            const QDateTime pressed = QDateTime::currentDateTime();
            QElapsedTimer clock;
            clock.start();
            // How long the window's thread was away at most while the engine loaded.
            QElapsedTimer beat;
            qint64 longestGap = 0;
            QTimer heart;
            QObject::connect(&heart, &QTimer::timeout,
                             [&] { longestGap = qMax(longestGap, beat.restart()); });
            heart.start(10);
            beat.start();
            QTest::keyClick(window.focusWidget(), Qt::Key_R, Qt::ControlModifier);
            // The first sound: a new file, past its header, holding 0.1 s of sound.
            QTRY_VERIFY_WITH_TIMEOUT(Sounding(recording, pressed), 60000);
            qInfo("%s engine: first sound %lld ms after Ctrl+R; the window's thread answered within %lld ms",
                  engine, static_cast<long long>(clock.elapsed()), static_cast<long long>(longestGap));
            heart.stop();
            QTRY_VERIFY_WITH_TIMEOUT(!window.Aloud()->Reading(), 60000);
            QCOMPARE(seen.text, QString());
            window.close();
        }
        tarvik::ui::UseMessageBoxService(nullptr);
    }

private:
    static bool Sounding(const QString& recording, const QDateTime& pressed) {
        const QFileInfo file(recording);
        return file.exists() && file.lastModified() >= pressed && file.size() > 44 + 22050 * 2 / 10;
    }

    tarvik::test::TempDir dir;
};

TARVIK_WINDOW_TEST_MAIN(SpeechRecordingTest)
#include "speech_recording_test.moc"
