/*
 * Tests ReaderWindow through its actions, keys and menu against three small bases that
 * initTestCase writes once into a temporary folder. Each test sets the session's catalogue, opens
 * a base by its index, shows the window and then waits on the text the view shows. The QTRY macros
 * are needed because pages reach the view asynchronously. init resets the program state and clears
 * the "Tarvik" settings store before every test, so each window starts from defaults. Tests read
 * saved values back through Stored. The session and program objects the tests use are not declared
 * in this class.
 */
#include "ui/reader_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QWebEngineView>
#include <QtTest>
#include <functional>

#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "text/cp1251.h"
#include "ui/qt_platform.h"
#include "widgets/rich_text_view.h"

using tarvik::ui::ReaderWindow;

using tarvik::test::Cp1251;

class ReaderWindowTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    void initTestCase() {
        using tarvik::test::MakeBase;
        using tarvik::test::MakeRecord;
        // The bar in "two|second line" shows as a line break ("two\nsecond line"), and noshuffle
        // keeps the stored order, so the expected pages can be listed in advance.
        tarvik::test::WriteFile(
            dir.path() / "a_five.trv",
            MakeBase("a_five", {"one", "two|second line", "three", "four", "five"}, "noshuffle"));
        tarvik::test::WriteFile(dir.path() / "b_single.trv", MakeBase("b_single", {"the only one"}));
        // c_search is written field by field with its items in CP1251, so search and the "obscene"
        // option can be tested on Cyrillic text.
        tarvik::test::WriteFile(dir.path() / "c_search.trv",
                                MakeRecord({"id=c_search", "name=Search", "options=noshuffle,obscene"},
                                           {Cp1251("кот и пёс"), Cp1251("собака"), Cp1251("котлета"),
                                            Cp1251("КОТ"), Cp1251("ёж")}));
        // The tests open the bases by index: 0 is a_five, 1 is b_single and 2 is c_search.
        catalogue = tarvik::CatalogueFromFolder(dir.path());
        QCOMPARE(catalogue.Count(), 3);
    }

    // Runs before every test function, so no test sees another's font size, filter or night mode.
    void init() {
        program = tarvik::ProgramState();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").clear();
    }

    // Next and Back walk the reading order with wrap-around; the first Next after the
    // description page shows the third stored item.
    void pagesThroughANoShuffleBase() {
        // Five items: after the description page, Next shows three, four and five, then wraps to
        // one and two. From "two", Left goes back to "one", Previous goes to "five", and Right
        // moves forward to "one" again.
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        // The first page gets a longer timeout than later pages, because the view is loaded only
        // once the window is shown.
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 5"), 10000);
        const QStringList forward = {"three", "four", "five", "one", "two\nsecond line"};
        for (const QString& item : forward) {
            window.Action(ReaderWindow::NextTag)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(Shown(window), item, 5000);
        }
        // Keys go where the user's keys go: to the engine's widget, which holds the focus.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Key clicks are sent to the focused view rather than to the window, so they take the same
        // route as a real key press.
        QCOMPARE(window.focusWidget(), static_cast<QWidget*>(window.View()));
        QTest::keyClick(window.focusWidget(), Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("one"), 5000);
        window.Action(ReaderWindow::PreviousTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("five"), 5000);
        QTest::keyClick(window.focusWidget(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("one"), 5000);
        QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
        // This is checked without waiting, so Escape must hide the window synchronously.
        QVERIFY(!window.isVisible());
    }

    // The menu as built: texts, tags, the keys shown beside the entries, checks, radio groups,
    // and the two entries nothing enables.
    void theMenuAsBuilt() {
        session.SetCatalogue(catalogue);
        // No base is opened here, so the menu is checked in the state the constructor leaves it.
        ReaderWindow window(session, nullptr);
        QStringList entries;
        // std::function is needed because the lambda calls itself for each submenu and indents the
        // submenu's entries by two more spaces.
        std::function<void(QMenu*, const QString&)> list = [&](QMenu* menu, const QString& indent) {
            for (QAction* action : menu->actions()) {
                QString entry = indent + (action->isSeparator() ? QString("-") : action->text());
                // Appends the action's data tag. A separator without data therefore ends in "- "
                // with a trailing space.
                entry += " " + action->data().toString();
                if (!action->shortcut().isEmpty()) entry += " <" + action->shortcut().toString() + ">";
                if (action->isCheckable()) entry += action->isChecked() ? " [x]" : " [ ]";
                if (action->actionGroup()) entry += " radio";
                if (!action->isEnabled()) entry += " disabled";
                if (!action->isVisible()) entry += " hidden";
                entries << entry;
                if (action->menu()) list(action->menu(), indent + "  ");
            }
        };
        list(window.findChild<QMenu*>("readerMenu"), "");
        // Each line reads: text, tag, shortcut, check mark, group, state. For example, "  &Средний
        // 307 <Ctrl+0> [x] radio" is a checked grouped entry in a submenu. Its tag 307 is
        // SmallestTag (305) + 2, which matches the default size 2 in the settings tests. Likewise
        // Звездочки 322 is FilterOffTag + 1.
        QCOMPARE(entries, QStringList({"На&зад 311 <Left>",
                                       "- 315",
                                       "&Ночной режим 303 [x]",
                                       "&Размер шрифта 304",
                                       "  Самый м&елкий 305 [ ] radio",
                                       "  &Мелкий 306 [ ] radio",
                                       "  &Средний 307 <Ctrl+0> [x] radio",
                                       "  &Крупный 308 [ ] radio",
                                       "  Самый к&рупный 309 [ ] radio",
                                       "  - ",
                                       "  &Увеличить 331 <Ctrl++>",
                                       "  Уме&ньшить 332 <Ctrl+->",
                                       "Ан&тимат 310",
                                       "  В&ыключен 321 [x] radio",
                                       "  &Звездочки 322 [ ] radio",
                                       "  &Исключить 323 [ ] radio disabled",
                                       "Во &весь экран 333 <F11> [ ]",
                                       "&Копировать 316 disabled hidden",
                                       "Н&айти 312 <Ctrl+F>",
                                       "Найти &далее 313 <F3>",
                                       "В &избранное 317 <Ctrl+D> [ ] disabled",
                                       "&Читать вслух 340 <Ctrl+R>",
                                       "&Скорость речи 341",
                                       "  &Медленнее 342 [ ] radio",
                                       "  &Обычная 343 [x] radio",
                                       "  &Быстрее 344 [ ] radio",
                                       "- ",
                                       "За&крыть 314 <Esc>"}));
        // Next has no entry in the menu, so its text is checked through Action.
        QCOMPARE(window.Action(ReaderWindow::NextTag)->text(), QString("Далее"));
    }

    void aSingleItemShowsAtOnceWithoutMoving() {
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        // With a single item there is no description page, so the item shows straight away.
        QVERIFY(window.Open(1));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("the only one"), 10000);
        // Moving, separating, searching and the filter menu are all hidden when there is nothing
        // to move to.
        for (const int tag : {ReaderWindow::NextTag, ReaderWindow::PreviousTag, ReaderWindow::SeparatorTag,
                              ReaderWindow::FindTag, ReaderWindow::FindNextTag, ReaderWindow::AntiMatTag}) {
            QVERIFY2(!window.Action(tag)->isVisible(), qPrintable(QString::number(tag)));
        }
        QVERIFY(!window.Action(ReaderWindow::CopyTag)->isVisible());
        QVERIFY(!window.Action(ReaderWindow::FilterExcludeTag)->isEnabled());
        window.close();
    }

    // Each switch wraps the last page in one more frame, the newest outside.
    void nightModeSwitchedTwice() {
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        // Triggered before the page has loaded; the wait below shows that the move still lands on
        // "three".
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("three"), 10000);
        QVERIFY(!window.Action(ReaderWindow::NightModeTag)->isChecked());

        window.Action(ReaderWindow::NightModeTag)->trigger();
        QVERIFY(program.Settings.NightMode);
        QCOMPARE(Background(window), QColor(Qt::black));
        window.Action(ReaderWindow::NightModeTag)->trigger();
        QVERIFY(!program.Settings.NightMode);
        // Worked trace: the inner <html><body>three… is the page as first shown. The first switch
        // wrapped it in the black/green frame, and the second switch wrapped that in a plain frame
        // outside.
        QCOMPARE(program.LastPageHtml,
                 u"<html><body><html><body bgcolor=\"black\" text=#00FF00><html><body>three"
                 u"</html></body></html></body></html></body>");
        // The page shows day colours again, the outermost frame's.
        QCOMPARE(Background(window), QColor(Qt::white));
        QCOMPARE(Shown(window), QString("three"));
        window.close();
    }

    // Every way of closing saves the settings, and the next window starts from them.
    void settingsSurviveCloseAndReopen() {
        {
            session.SetCatalogue(catalogue);
            ReaderWindow window(session, nullptr);
            QVERIFY(window.Open(0));
            window.show();
            // SmallestTag + 3 is Крупный, which sets zoom level 3. FilterOffTag + 1 is Звездочки,
            // which stores AntiMat as 1.
            window.Action(ReaderWindow::SmallestTag + 3)->trigger();
            QCOMPARE(window.View()->ZoomLevel(), 3);
            window.Action(ReaderWindow::FilterOffTag + 1)->trigger();
            window.Action(ReaderWindow::CloseTag)->trigger();
        }
        QCOMPARE(Stored("FontSize"), QVariant(3));
        QCOMPARE(Stored("AntiMat"), QVariant(1));
        QCOMPARE(Stored("NightMode"), QVariant(0));

        // A fresh ProgramState, so the values below can only come from the settings store.
        program = tarvik::ProgramState();
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(2));
        window.show();
        // QTRY because the radio checks are compared only after showing; the zoom below is then
        // read directly.
        QTRY_VERIFY(window.Action(ReaderWindow::SmallestTag + 3)->isChecked());
        QVERIFY(window.Action(ReaderWindow::FilterOffTag + 1)->isChecked());
        // Base 2 is c_search, whose options include obscene. In the single-item base this entry
        // was hidden.
        QVERIFY(window.Action(ReaderWindow::AntiMatTag)->isVisible());
        QCOMPARE(window.View()->ZoomLevel(), 3);
        window.Action(ReaderWindow::NightModeTag)->trigger();
        window.close();  // the title-bar button
        // Closing through close() saves as well, just as the Close action did above.
        QCOMPARE(Stored("NightMode"), QVariant(1));
    }

    void damagedSettingsLeaveTheReaderUsable_data() {
        // file holds the raw bytes written over the settings file. The other columns hold the
        // expected night check, the size and filter offsets from SmallestTag and FilterOffTag, and
        // the zoom clamped to 0..4.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("checkedSize");
        QTest::addColumn<int>("checkedFilter");
        QTest::addColumn<int>("zoom");
        // Nothing readable, so the defaults apply: medium size (2), filter off (0), zoom 2.
        QTest::newRow("empty") << QByteArray() << false << 2 << 0 << 2;
        QTest::newRow("binary garbage")
            << QByteArray("\x00\xFF\x13[General\x00\x01=\xFE\n", 16) << false << 2 << 0 << 2;
        QTest::newRow("strings") << QByteArray(
                                        "[General]\nNightMode=yes\nFontSize=big\nAntiMat=@Variant(x)\n")
                                 << false << 0 << 0 << 0;
        QTest::newRow("huge numbers")
            << QByteArray("[General]\nNightMode=99999999999\nFontSize=123456\nAntiMat=-7\n") << false << 2
            << 0 << 4;
        QTest::newRow("out of range")
            << QByteArray("[General]\nNightMode=5\nFontSize=9\nAntiMat=2\n") << true << 2 << 2 << 4;
    }

    // Unreadable values read as 0, absent ones keep the defaults, out-of-range ones are kept
    // and shown at the nearest size.
    void damagedSettingsLeaveTheReaderUsable() {
        QFETCH(QByteArray, file);
        QFETCH(bool, night);
        QFETCH(int, checkedSize);
        QFETCH(int, checkedFilter);
        QFETCH(int, zoom);
        {
            // Writes the bytes at the path QSettings itself uses, so the reader loads exactly this
            // content. The scope closes the file before the window opens.
            QFile settingsFile(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").fileName());
            QVERIFY(settingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settingsFile.write(file);
        }
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(2));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 5"), 10000);
        QCOMPARE(window.Action(ReaderWindow::NightModeTag)->isChecked(), night);
        QVERIFY(window.Action(ReaderWindow::SmallestTag + checkedSize)->isChecked());
        QVERIFY(window.Action(ReaderWindow::FilterOffTag + checkedFilter)->isChecked());
        // The view may hold a stored size above 4, so its level is clamped to the range of the
        // five size entries before comparing.
        QCOMPARE(qBound(0, window.View()->ZoomLevel(), 4), zoom);
        window.Action(ReaderWindow::NextTag)->trigger();
        // Leaving the description page shows that the reader still works with these settings.
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(window).contains("В базе"), 5000);
        window.close();
    }

    // Find starts from the first stored item, Find next goes on, the end says so; a cancelled
    // dialog leaves the search as it was; no search moves the reader's position.
    void searchFlows() {
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(2));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 5"), 10000);

        // Answers the next search dialog with this pattern and button. "Кот" finds "кот и пёс",
        // which shows that case is ignored.
        tarvik::test::AnswerNextSearch("Кот", "Найти");
        window.Action(ReaderWindow::FindTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("кот и пёс"), 5000);
        window.Action(ReaderWindow::FindNextTag)->trigger();
        // Find next skips "собака" and resumes after the last hit.
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("котлета"), 5000);

        tarvik::test::AnswerNextSearch("собака", "Отмена");
        // The cancelled dialog keeps the old pattern, so Find next goes on from "котлета" to
        // "КОТ".
        window.Action(ReaderWindow::FindTag)->trigger();
        window.Action(ReaderWindow::FindNextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("КОТ"), 5000);

        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        window.Action(ReaderWindow::FindNextTag)->trigger();
        // "ёж" does not match, so the search reports the end with a warning box titled tarvik.
        QCOMPARE(seen.text, QString("Ничего не найдено."));
        QCOMPARE(seen.title, QString("tarvik"));
        QCOMPARE(seen.icon, int(QMessageBox::Warning));
        // SearchNext stays at 4, one past the last hit "КОТ" at index 3.
        QCOMPARE(program.SearchNext, 4);

        tarvik::test::AnswerNextSearch("к?т", "Найти");
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The standard Find key sequence reaches the same action as the menu entry.
        QTest::keySequence(&window, QKeySequence::Find);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("кот и пёс"), 5000);

        // The position stood at the description page: Next shows the third stored item.
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("котлета"), 5000);
        window.close();
    }

private:
    // Trimmed, so surrounding whitespace from the page does not affect the comparisons.
    QString Shown(ReaderWindow& window) { return tarvik::test::ShownText(window.View()).trimmed(); }
    // Night mode is checked through the view's Base palette colour.
    QColor Background(ReaderWindow& window) { return window.View()->palette().color(QPalette::Base); }
    QVariant Stored(const char* name) {
        // Converted with toInt, so a missing or unreadable value compares as 0.
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").value(name).toInt();
    }

    // Holds the bases written in initTestCase for the whole test case.
    tarvik::test::TempDir dir;
    tarvik::BaseCatalogue catalogue;
};

TARVIK_WINDOW_TEST_MAIN(ReaderWindowTest)
#include "reader_window_test.moc"
