#include "ui/read_aloud.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>

#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "ui/reader_window.h"
#include "ui/speech_module.h"
#include "widgets/rich_text_view.h"

using tarvik::ui::ReadAloud;
using tarvik::ui::ReaderWindow;

// Reading aloud with the tests' own speech engine (tests/speech), which writes down what it is
// asked to say. The engine is created once for the run, so the tests that find no voice come
// first, and the first that finds one loads it for the rest.
class ReadAloudTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    void initTestCase() {
        using tarvik::test::MakeBaseFromUtf8;
        tarvik::test::WriteFile(dir / "a_three.trv",
                                MakeBaseFromUtf8("a_three", {"name=Три текста", "options=noshuffle"},
                                                 {"Первый текст.", "Второй текст.", "Третий текст."}));
        tarvik::test::WriteFile(dir / "b_coarse.trv",
                                MakeBaseFromUtf8("b_coarse", {"name=Грубая", "options=obscene"},
                                                 {"Он сказал бляди и ушёл домой."}));
        tarvik::test::WriteFile(dir / "c_short.trv", MakeBaseFromUtf8("c_short", {"name=Коротко"}, {"Да."}));
        tarvik::test::WriteFile(
            dir / "d_long.trv",
            MakeBaseFromUtf8(
                "d_long", {"name=Длинные", "options=noshuffle"},
                {"Первый длинный текст, который читают долго.", "Второй длинный текст, который читают долго.",
                 "Третий длинный текст, который читают долго.", "Четвёртый длинный текст, который читают.",
                 "Пятый длинный текст, который читают долго.", "Шестой длинный текст, который читают."}));
        catalogue = tarvik::CatalogueFromFolder(dir.path());
        QCOMPARE(catalogue.Count(), 4);
        session.SetCatalogue(catalogue);
        qputenv("TARVIK_TEST_SPEECH_LOG",
                QFile::encodeName(QString::fromStdString((dir / "said.log").string())));
        tarvik::ui::UseSpeechModule(TARVIK_SPEECH_MODULE);
    }

    void init() {
        program = tarvik::ProgramState();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").clear();
        QFile::remove(QString::fromStdString((dir / "said.log").string()));
        qputenv("TARVIK_TEST_SPEECH", "speaks");
    }

    // Until the first request nothing of speech is in the process; a voice that is not Russian
    // is no voice, and the reader says so and goes on showing pages.
    void nothingIsLoadedBeforeTheFirstRequestAndNoRussianVoiceIsSaidSo() {
        qputenv("TARVIK_TEST_SPEECH", "english");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("Три текста"), 10000);
        QVERIFY(!Mapped().contains("TextToSpeech"));
        QVERIFY(!Mapped().contains("tarvik-speech"));

        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(seen.text, QString("Речь недоступна: нет русского голоса."), 10000);
        QCOMPARE(seen.icon, int(QMessageBox::Warning));
        QVERIFY(Mapped().contains("tarvik-speech.so"));
        QVERIFY(Mapped().contains("libQt6TextToSpeech"));
        QVERIFY(!window.Aloud()->Reading());
        QCOMPARE(window.Aloud()->Action(ReadAloud::ReadAloudTag)->text(), QString("&Читать вслух"));
        QVERIFY(Said().isEmpty());
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("Третий текст."), 5000);
    }

    // As when speech-dispatcher cannot be reached: no voice at all.
    void noEngineIsSaidSo() {
        qputenv("TARVIK_TEST_SPEECH", "none");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(
            seen.text, QString("Речь недоступна: синтезатор речи не запускается (speech-dispatcher)."),
            10000);
        QVERIFY(!window.Aloud()->Reading());
    }

    // The page's text, then the next text and the next, until the reading comes round to the
    // first text it read; with the voice the settings name, at the rate the menu chose.
    void readsOnUntilItComesRoundWithTheVoiceAndRateChosen() {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").setValue("SpeechVoice", "Второй");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("Три текста"), 10000);
        window.Aloud()->Action(ReadAloud::FasterTag)->trigger();
        PressReadAloud(window);
        QVERIFY(window.Aloud()->Reading());
        QCOMPARE(window.Aloud()->Action(ReadAloud::ReadAloudTag)->text(), QString("&Остановить чтение"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Aloud()->Reading(), 20000);
        QCOMPARE(window.Aloud()->Action(ReadAloud::ReadAloudTag)->text(), QString("&Читать вслух"));
        const QStringList said = Said();
        QCOMPARE(said.size(), 8);
        QVERIFY2(said[0].startsWith("say 0.3 Второй Три текста"), qPrintable(said[0]));
        QCOMPARE(said.mid(1),
                 QStringList({"end", "say 0.3 Второй Третий текст.", "end", "say 0.3 Второй Первый текст.",
                              "end", "say 0.3 Второй Второй текст.", "end"}));
        QCOMPARE(Shown(window), QString("Второй текст."));
        window.close();
        QCOMPARE(Stored("SpeechRate"), QVariant(1));
    }

    // In stars mode the words the filter starred are left out.
    void starredWordsAreNotSpoken() {
        program.Settings.AntiMat = tarvik::AntiMatMode::Stars;
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(1));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("бл*ди"), 10000);
        PressReadAloud(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Aloud()->Reading(), 10000);
        QCOMPARE(Said(), QStringList({"say 0 Второй Он сказал и ушёл домой.", "end"}));
    }

    // A voice that never ends: a page turned by hand is read from its start; Esc stops the
    // reading and leaves the reader open; Ctrl+R stops it; closing the reader stops it.
    void handTurnsEscCtrlRAndClosing() {
        qputenv("TARVIK_TEST_SPEECH", "never");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("Три текста"), 10000);
        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(Said().size(), 1, 10000);
        QTest::keyClick(window.focusWidget(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(Said().mid(1), QStringList({"stop", "say 0 Второй Третий текст."}), 10000);

        QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QVERIFY(!window.Aloud()->Reading());
        QTRY_COMPARE_WITH_TIMEOUT(Said().last(), QString("stop"), 10000);

        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(Said().last(), QString("say 0 Второй Третий текст."), 10000);
        PressReadAloud(window);
        QVERIFY(!window.Aloud()->Reading());
        QTRY_COMPARE_WITH_TIMEOUT(Said().last(), QString("stop"), 10000);

        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(Said().last(), QString("say 0 Второй Третий текст."), 10000);
        window.close();
        QVERIFY(!window.Aloud()->Reading());
        QTRY_COMPARE_WITH_TIMEOUT(Said().last(), QString("stop"), 10000);
        QCOMPARE(Said().size(), 8);
    }

    // The watchdog stops a text that never ends ("Да.": 5.45 s) and says so.
    void theWatchdogStopsSpeechThatNeverEnds() {
        qputenv("TARVIK_TEST_SPEECH", "never");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(2));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("Да."), 10000);
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        QElapsedTimer clock;
        clock.start();
        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(
            seen.text, QString::fromStdU16String(std::u16string(tarvik::ReadingAloud::kTimeRanOut)), 15000);
        // A coarse timer may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= 5450 * 95 / 100);
        QVERIFY(!window.Aloud()->Reading());
        QTRY_COMPARE_WITH_TIMEOUT(Said(), QStringList({"say 0 Второй Да.", "stop"}), 5000);
    }

    // Texts that end as soon as they begin, as with no sound at all, turn a page or two, then
    // the reading stops and says why.
    void aVoiceThatEndsAtOnceTurnsNoPagesInALoop() {
        qputenv("TARVIK_TEST_SPEECH", "silent");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(3));
        window.show();
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).startsWith("Третий"), 10000);
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(
            seen.text, QString("Речь недоступна: голос заканчивает текст, ничего не сказав."), 10000);
        QCOMPARE(Said().filter(QRegularExpression("^say ")).size(), tarvik::ReadingAloud::kMostSilentEnds);
        QVERIFY(Shown(window).startsWith("Пятый"));
    }

    // A voice that fails every text: the reader says so and reading by eye goes on.
    void aFailingVoiceIsSaidSoAndReadingGoesOn() {
        qputenv("TARVIK_TEST_SPEECH", "fails");
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        PressReadAloud(window);
        QTRY_COMPARE_WITH_TIMEOUT(
            seen.text,
            QString(
                "Речь недоступна: синтезатор речи не запускается (Connection to speech-dispatcher failed)."),
            10000);
        QVERIFY(!window.Aloud()->Reading());
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("Третий текст."), 5000);
    }

private:
    void PressReadAloud(ReaderWindow& window) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.focusWidget(), Qt::Key_R, Qt::ControlModifier);
    }
    QString Shown(ReaderWindow& window) { return tarvik::test::ShownText(window.View()).trimmed(); }
    static QString Mapped() {
        QFile maps("/proc/self/maps");
        return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
    }
    QStringList Said() {
        QFile log(QString::fromStdString((dir / "said.log").string()));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QVariant Stored(const char* name) {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").value(name).toInt();
    }

    tarvik::test::TempDir dir;
    tarvik::BaseCatalogue catalogue;
};

TARVIK_WINDOW_TEST_MAIN(ReadAloudTest)
#include "read_aloud_test.moc"
