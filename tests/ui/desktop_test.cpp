// The windows as a desktop user meets them: every command from the keyboard, a reader that the
// window manager keeps modal, the reader page's own context menu, names for screen readers,
// and a place inside the screen.
#include <QtTest/qtestspontaneevent.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEngineView>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "ui/about_window.h"
#include "ui/catalogue_window.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/search_dialog.h"
#include "ui/search_hits_window.h"
#include "web/browser_view.h"
#include "web/online_window.h"
#include "web/update_window.h"
#include "widgets/rich_text_view.h"

using tarvik::ui::CatalogueWindow;
using tarvik::ui::ReaderWindow;
using tarvik::ui::SearchHitsWindow;

namespace {

// The page view of a window, rich text or a browser; both say loadFinished(bool).
QWidget* PageViewOf(QWidget* window) {
    // A window holds one of the two page views; the rich text view is looked for first, and the
    // result is null when the window has neither.
    if (auto* page = window->findChild<tarvik::widgets::RichTextView*>()) return page;
    return window->findChild<tarvik::web::BrowserView*>();
}

}  // namespace

namespace {

// An address where nothing answers: a port that was free a moment ago.
QUrl NoSite() {
    // A listener on the local address takes a port the system picks. It closes when probe is
    // destroyed on return, so the address points at a port where nothing listens. If listen fails,
    // serverPort gives 0 and the address carries port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
}

// Looks a push button up by object name, such as "leftSoftKey" or "rightSoftKey"; null when the
// window has none by that name.
QPushButton* Key(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }

// The popup shown now, once it is up.
QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The menu stands on the bar, over its key, with its first entry ready for Enter.
void VerifyMenuAboveKey(QMenu* menu, QPushButton* key) {
    // A menu is a top-level popup, so its geometry is already in global coordinates and can be
    // compared with the key's top-left corner mapped to the screen.
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    // Strictly less than: the menu's bottom row must lie above the key's top edge, not touch it.
    QVERIFY2(menu->geometry().bottom() < key->mapToGlobal(QPoint(0, 0)).y(), "the menu stands above its key");
    // An active action means an entry is already highlighted, so Enter would run it at once.
    QVERIFY(menu->activeAction());
    // The popup is closed here so that it does not take the keys meant for the next step or the
    // next test.
    menu->close();
}

// Every control that is shown and takes input or shows information, by the names a screen
// reader would read; the engine's page is one control, its inside is the engine's.
void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed) {
    // Hidden nodes are skipped with their whole subtree, so hidden controls never count as
    // unnamed.
    if (!node || node->state().invisible) return;
    const QString name = node->text(QAccessible::Name);
    // A name that is only whitespace counts as missing. Each entry reads as the role number, the
    // object name, then the class in brackets, so a failure message points to the widget.
    if (name.trimmed().isEmpty()) {
        unnamed << QStringLiteral("%1 %2 (%3)")
                       .arg(int(node->role()))
                       .arg(node->object() ? node->object()->objectName() : QString())
                       .arg(node->object() ? QString::fromLatin1(node->object()->metaObject()->className())
                                           : QString());
    }
    // The engine's view is checked for its own name, but its inner tree is not walked, since the
    // engine builds it.
    if (qobject_cast<QWebEngineView*>(node->object())) return;
    // Depth first, so every shown descendant of the window is visited.
    for (int i = 0; i < node->childCount(); ++i) CollectUnnamed(node->child(i), unnamed);
}

// The text of the first page in node's tree, read as a screen reader reads it: through the page's
// Text interface. Empty when no page offers one.
QString PageText(QAccessibleInterface* node) {
    // A null node, such as a failed query, gives empty text instead of a crash.
    if (!node) return {};
    // Only a node named "Страница" that has a Text interface counts as the page. Its whole text is
    // read, from offset 0 to characterCount.
    if (node->text(QAccessible::Name) == QStringLiteral("Страница") && node->textInterface())
        return node->textInterface()->text(0, node->textInterface()->characterCount());
    // Children are searched in order and the first non-empty text wins. A page with empty text
    // lets the search go on to its siblings.
    for (int i = 0; i < node->childCount(); ++i) {
        const QString text = PageText(node->child(i));
        if (!text.isEmpty()) return text;
    }
    return {};
}

}  // namespace

// session, settings, favourites and program are used here without being declared in this class;
// each test builds its windows on that session.
class DesktopTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    // Runs once for all tests. It writes one base file of five items and builds the catalogue from
    // the folder, then checks that the fixture is readable: exactly one base, and a search for "*"
    // over every base gives all five items as hits.
    void initTestCase() {
        tarvik::test::WriteFile(
            dir.path() / "a_five.trv",
            tarvik::test::MakeBase("a_five", {"one", "two", "three", "four", "five"}, "noshuffle"));
        catalogue = tarvik::CatalogueFromFolder(dir.path());
        QCOMPARE(catalogue.Count(), 1);
        session.SetCatalogue(catalogue);
        QCOMPARE(int(session.SearchEveryBase(u"*")->Hits.size()), 5);
    }

    // Runs before each test function and each data row. It resets the program state and clears the
    // user's stored settings, so a font size or window place saved by one row cannot change the
    // next.
    void init() {
        program = tarvik::ProgramState();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").clear();
    }

    // Each row gives a key sequence, the font size stored before the reader opens, and the
    // expected effect as a word with an optional value. The reader stands on "four" when the key
    // is pressed, so "next" keys expect "five" and "previous" keys expect "three".
    void readerKeys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Right") << QKeySequence(Qt::Key_Right) << 2 << "page five";
        QTest::newRow("Space") << QKeySequence(Qt::Key_Space) << 2 << "page five";
        QTest::newRow("Page Down") << QKeySequence(Qt::Key_PageDown) << 2 << "page five";
        QTest::newRow("Left") << QKeySequence(Qt::Key_Left) << 2 << "page three";
        QTest::newRow("Shift+Space") << QKeySequence(Qt::SHIFT | Qt::Key_Space) << 2 << "page three";
        QTest::newRow("Page Up") << QKeySequence(Qt::Key_PageUp) << 2 << "page three";
        // The size rows show sizes 0 to 4, with Ctrl+0 going back to 2. From 2, zoom in gives 3;
        // at 4 it stays 4; at 0, zoom out stays 0. From a stored 9, zoom out is expected to give
        // 3, one below the largest.
        QTest::newRow("Ctrl+plus") << QKeySequence(QKeySequence::ZoomIn) << 2 << "size 3";
        // Ctrl+equals is expected to zoom in like Ctrl+plus, here from 1 to 2.
        QTest::newRow("Ctrl+equals") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 1 << "size 2";
        QTest::newRow("Ctrl+plus at the largest") << QKeySequence(QKeySequence::ZoomIn) << 4 << "size 4";
        QTest::newRow("Ctrl+minus") << QKeySequence(QKeySequence::ZoomOut) << 2 << "size 1";
        QTest::newRow("Ctrl+minus at the smallest") << QKeySequence(QKeySequence::ZoomOut) << 0 << "size 0";
        QTest::newRow("Ctrl+minus from a size out of range")
            << QKeySequence(QKeySequence::ZoomOut) << 9 << "size 3";
        QTest::newRow("Ctrl+0") << QKeySequence(Qt::CTRL | Qt::Key_0) << 4 << "size 2";
        QTest::newRow("F11") << QKeySequence(Qt::Key_F11) << 2 << "full screen";
        // Ctrl+W and Esc both close the reader here; the window is not full screen, so Esc has no
        // full-screen state to leave first.
        QTest::newRow("Ctrl+W") << QKeySequence(QKeySequence::Close) << 2 << "closed";
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape) << 2 << "closed";
        // Nothing is selected, so copying is expected to put the shown item's text, "four", on the
        // clipboard.
        QTest::newRow("Ctrl+C") << QKeySequence(QKeySequence::Copy) << 2 << "copied four";
        // The favourite is recorded as the pair of base name and item text, here a_five and four.
        QTest::newRow("Ctrl+D") << QKeySequence(Qt::CTRL | Qt::Key_D) << 2 << "favourite four";
        // F10, the Menu key and Shift+F10 must all open the same reader menu.
        QTest::newRow("F10") << QKeySequence(Qt::Key_F10) << 2 << "menu";
        QTest::newRow("Menu") << QKeySequence(Qt::Key_Menu) << 2 << "menu";
        QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10) << 2 << "menu";
    }

    // Keys pressed where the user's keys go, on the page, two Nexts after the description.
    void readerKeys() {
        // The expected effect is parsed below with section, for example "page five" gives what
        // "page" and value "five".
        QFETCH(QKeySequence, keys);
        QFETCH(int, size);
        QFETCH(QString, effect);
        // The size is stored before the window is built, so the reader starts at the row's size.
        settings.Write("FontSize", size);
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        // Index 0 is the only base in the catalogue.
        QVERIFY(window.Open(0));
        window.show();
        window.activateWindow();
        // Keys go to the active window only, so the test waits for activation before pressing
        // anything.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The description page mentions the base's item count; the long timeout covers the first
        // load of a page.
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 5"), 10000);
        // Each Next waits until its page is shown, so the second trigger does not fire while the
        // first page is still loading.
        for (const QString page : {"three", "four"}) {
            window.Action(ReaderWindow::NextTag)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(Shown(window), page, 5000);
        }
        // Keys must reach the page view itself; a different focus widget would receive them and
        // the row would not test the page's handling.
        QCOMPARE(window.focusWidget(), static_cast<QWidget*>(window.View()));
        // QTest::keySequence sends each key of the sequence as a click to this widget.
        QTest::keySequence(window.focusWidget(), keys);

        // A one-word effect such as "closed" or "menu" gives an empty value, since section(' ', 1)
        // finds no second field. "full screen" parses as what "full".
        const QString what = effect.section(' ', 0, 0);
        const QString value = effect.section(' ', 1);
        if (what == "page") {
            QTRY_COMPARE_WITH_TIMEOUT(Shown(window), value, 5000);
        } else if (what == "size") {
            // The checked menu entry is found as SmallestTag plus the size, so the size entries
            // must use consecutive tags.
            QCOMPARE(window.View()->ZoomLevel(), value.toInt());
            QVERIFY(window.Action(ReaderWindow::SmallestTag + value.toInt())->isChecked());
            // Closing comes before the settings check, which reads the stored FontSize once the
            // window is closed.
            window.close();
            QCOMPARE(
                QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").value("FontSize").toInt(),
                value.toInt());
        } else if (what == "full") {
            QTRY_VERIFY_WITH_TIMEOUT(window.isFullScreen(), 5000);
            // The same F11 key must toggle full screen off again.
            QTest::keySequence(window.focusWidget(), keys);
            QTRY_VERIFY_WITH_TIMEOUT(!window.isFullScreen(), 5000);
        } else if (what == "closed") {
            QVERIFY(!window.isVisible());
        } else if (what == "copied") {
            // The clipboard may be filled later than the key press, so the check is retried for up
            // to five seconds.
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), value, 5000);
        } else if (what == "favourite") {
            QVERIFY(window.Action(ReaderWindow::FavouriteTag)->isChecked());
            QCOMPARE(favourites.List(), std::vector<tarvik::Favourite>({{"a_five", value.toStdString()}}));
            // A second Ctrl+D must undo the first: the entry is unchecked and the favourites list
            // becomes empty again.
            QTest::keySequence(window.focusWidget(), keys);
            QVERIFY(!window.Action(ReaderWindow::FavouriteTag)->isChecked());
            QVERIFY(favourites.List().empty());
        } else {
            // The rows F10, Menu and Shift+F10 all reach here, since any effect not matched above
            // is taken as "menu".
            QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 5000);
            QCOMPARE(ShownMenu(), window.findChild<QMenu*>("readerMenu"));
            VerifyMenuAboveKey(ShownMenu(), Key(&window, "leftSoftKey"));
        }
    }

    // Tab leaves the page for the soft keys; Enter and Space press them.
    void softKeysFromTheKeyboard() {
        // Builds a fresh reader on base 0 and waits for its description page before any Tab is
        // sent.
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 5"), 10000);
        // Tab order runs from the page to the left soft key, then to the right one.
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), Key(&window, "leftSoftKey"));
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), Key(&window, "rightSoftKey"));
        // Return on the right soft key moves on, from the description to "three". Focus stays on
        // the key, so the following Space presses it again and gives "four".
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("three"), 5000);
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("four"), 5000);
        // Shift+Tab steps back from the right soft key to the left one; Space on it opens the
        // reader menu.
        QTest::keyClick(window.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window.focusWidget(), Key(&window, "leftSoftKey"));
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 5000);
        QCOMPARE(ShownMenu(), window.findChild<QMenu*>("readerMenu"));
        ShownMenu()->close();
        window.close();
    }

    // Each row is one of the three keys that should open the catalogue's menu.
    void catalogueMenuFromTheKeyboard_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("F10") << QKeySequence(Qt::Key_F10);
        QTest::newRow("Menu") << QKeySequence(Qt::Key_Menu);
        QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10);
    }

    // The keys are sent to the list of bases, where the catalogue's keys go; the window itself is
    // destroyed with the stack frame.
    void catalogueMenuFromTheKeyboard() {
        QFETCH(QKeySequence, keys);
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keySequence(window.BaseList(), keys);
        QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 5000);
        QCOMPARE(ShownMenu(), window.Menu());
        VerifyMenuAboveKey(ShownMenu(), Key(&window, "leftSoftKey"));
    }

    // Esc closes every web window, and Enter also closes the about window. F10 in the online
    // window opens its menu instead, so the test closes that dialog itself.
    void webWindowKeys_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("closes");
        QTest::newRow("about, Esc") << "about" << QKeySequence(Qt::Key_Escape) << true;
        QTest::newRow("about, Enter") << "about" << QKeySequence(Qt::Key_Return) << true;
        QTest::newRow("update, Esc") << "update" << QKeySequence(Qt::Key_Escape) << true;
        QTest::newRow("online, Esc") << "online" << QKeySequence(Qt::Key_Escape) << true;
        QTest::newRow("online, F10") << "online" << QKeySequence(Qt::Key_F10) << false;
    }

    // Keys pressed on the page, which holds the focus, once the page has loaded or failed.
    void webWindowKeys() {
        // Pages in these windows are pointed at an address where nothing answers, so their loads
        // end in failure.
        QFETCH(QString, kind);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, closes);
        const std::unique_ptr<QDialog> window = MakeWebWindow(kind);
        QWidget* view = PageViewOf(window.get());
        // The old-style signal string lets one spy serve either view class, since both declare
        // loadFinished(bool).
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        bool pressed = false;
        // The callback returns false while the dialog is not ready and true once it has acted. The
        // key is sent only after the wanted number of finished loads, and only when the focus is
        // on the view or inside it.
        tarvik::test::WhenModal([&](QWidget* modal) {
            QWidget* focus = QApplication::focusWidget();
            // The about window waits for one finished load and the others for two before the key
            // is sent.
            if (finished.size() < (kind == "about" ? 1 : 2) || !focus ||
                (focus != view && !view->isAncestorOf(focus)))
                return false;
            // Records that the key really went out, so a dialog that closed some other way still
            // fails the test below.
            pressed = true;
            QTest::keySequence(focus, keys);
            if (!closes) {
                // For F10 the dialog stays open, so the callback keeps returning false until the
                // menu appears, then checks the menu and closes the dialog itself.
                if (!ShownMenu()) return false;
                VerifyMenuAboveKey(ShownMenu(), Key(modal, "leftSoftKey"));
                modal->close();
            }
            return true;
        });
        // Every row expects exec to return 1, whether the dialog closed on its own key or on the
        // close() call above.
        QCOMPARE(window->exec(), 1);
        QVERIFY(pressed);
    }

    // Effects are checked against the second row, "two": Enter opens it, and Ctrl+C copies a line
    // naming the base and the item.
    void hitsWindowKeys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << "opened two";
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape) << "closed";
        QTest::newRow("Ctrl+C") << QKeySequence(QKeySequence::Copy) << "copied Base a_five — two";
        QTest::newRow("F10") << QKeySequence(Qt::Key_F10) << "menu";
        QTest::newRow("Menu") << QKeySequence(Qt::Key_Menu) << "menu";
        QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10) << "menu";
    }

    // Keys pressed on the list of hits, which holds the focus, on its second row.
    void hitsWindowKeys() {
        // The hit list is built over every item of the base, in order one to five.
        QFETCH(QKeySequence, keys);
        QFETCH(QString, effect);
        QStringList opened;
        SearchHitsWindow window = HitsWindow(opened);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The list must start with the focus, so keys sent to it are the user's keys.
        QCOMPARE(window.focusWidget(), window.HitList());
        // Down moves from the first row to the second, "two", before the key under test is sent.
        QTest::keyClick(window.HitList(), Qt::Key_Down);
        QTest::keySequence(window.HitList(), keys);

        const QString value = effect.section(' ', 1);
        if (effect.startsWith("opened")) {
            QCOMPARE(opened, QStringList({value}));
            // Opening a hit must leave the hits window open behind it.
            QVERIFY(window.isVisible());
        } else if (effect == "closed") {
            QVERIFY(!window.isVisible());
        } else if (effect.startsWith("copied")) {
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), value, 5000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 5000);
            QCOMPARE(ShownMenu(), window.Menu());
            VerifyMenuAboveKey(ShownMenu(), Key(&window, "leftSoftKey"));
        }
        window.close();
    }

    // Tab leaves the list for the soft keys; Enter and Space press them, and the menu's entries
    // open the row or close the window.
    void hitsWindowSoftKeysFromTheKeyboard() {
        // The callback only records each opened item, so the test can count openings without any
        // reader window.
        QStringList opened;
        SearchHitsWindow window = HitsWindow(opened);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), Key(&window, "leftSoftKey"));
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), Key(&window, "rightSoftKey"));
        // The right soft key opens the current row, the first, "one". Focus then goes back to the
        // list, as the next check requires.
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        QCOMPARE(opened, QStringList({"one"}));
        QCOMPARE(window.focusWidget(), window.HitList());
        // Shift+Tab from the list reaches the right soft key, the last in the Tab order.
        QTest::keyClick(window.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window.focusWidget(), Key(&window, "rightSoftKey"));
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QCOMPARE(opened, QStringList({"one", "one"}));
        QCOMPARE(window.focusWidget(), window.HitList());
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), Key(&window, "leftSoftKey"));
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 5000);
        QStringList entries;
        // Each entry is read as its text, a space and its shortcut, so the separator shows as a
        // single space.
        for (QAction* action : ShownMenu()->actions())
            entries << action->text() + " " + action->shortcut().toString();
        QCOMPARE(entries, QStringList({"&Открыть Enter", " ", "За&крыть Esc"}));
        // Return runs the highlighted first entry, "Открыть", which opens the row a third time.
        QTest::keyClick(ShownMenu(), Qt::Key_Return);
        QCOMPARE(opened, QStringList({"one", "one", "one"}));
        // The focus is put on the left soft key by hand, since opening the row returned it to the
        // list.
        Key(&window, "leftSoftKey")->setFocus();
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 5000);
        // The letter к is the mnemonic of "За&крыть"; the key is sent with its text so the menu
        // can match the mnemonic and close the window.
        QTest::sendKeyEvent(QTest::Click, ShownMenu(), Qt::Key(u'К'), QStringLiteral("к"), Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    }

    // Enter finds and every other way cancels; in the last row the program's close request is
    // refused, so Esc ends the dialog.
    void searchDialogWaysOut_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << "Enter" << int(tarvik::DialogResult::Find);
        QTest::newRow("Esc") << "Esc" << int(tarvik::DialogResult::Cancel);
        QTest::newRow("title-bar close button") << "close button" << int(tarvik::DialogResult::Cancel);
        QTest::newRow("close request from the program, then Esc")
            << "close" << int(tarvik::DialogResult::Cancel);
    }

    // The close button cancels, as "Отмена" does; the program itself cannot close the dialog.
    void searchDialogWaysOut() {
        QFETCH(QString, way);
        QFETCH(int, result);
        // The dialog has no parent; each row sets the pattern inside the modal callback before
        // leaving.
        tarvik::ui::QtSearchDialog dialog(nullptr);
        bool refused = false;
        tarvik::test::WhenModal([&](QWidget* modal) {
            // Text is set first in every row, so the check below shows the pattern kept even after
            // a cancel.
            auto* edit = modal->findChild<QLineEdit*>("PatternEdit");
            edit->setText("кот");
            if (way == "Enter") {
                QTest::keyClick(edit, Qt::Key_Return);
            } else if (way == "Esc") {
                QTest::keyClick(edit, Qt::Key_Escape);
            } else if (way == "close button") {
                // A close event from outside the program, as the window manager sends it.
                QCloseEvent close;
                // Marking the event spontaneous makes the dialog treat it as coming from the
                // window manager, not from the program's own close().
                QSpontaneKeyEvent::setSpontaneous(&close);
                qApp->notify(modal, &close);
            } else {
                // A close() from the program should be refused, leaving the dialog visible; Esc
                // then ends it so ShowModal can return.
                modal->close();
                refused = modal->isVisible();
                QTest::keyClick(edit, Qt::Key_Escape);
            }
            return true;
        });
        // ShowModal returns only after the callback has ended the dialog; its result must match
        // the row.
        QCOMPARE(int(dialog.ShowModal()), result);
        QCOMPARE(dialog.Text(), u"кот");
        QCOMPARE(refused, way == "close");
    }

    // The reader is shown modally over the catalogue, and told so to the window manager with the
    // window it is first shown in: a window built again once shown loses that.
    void theReaderIsModalOverTheCatalogue() {
        // The catalogue must be exposed before a base is opened, so the reader has a shown window
        // to stand over.
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow* shownIn = nullptr;
        WId id = 0;
        bool sameWindow = false;
        Qt::WindowModality modality = Qt::NonModal;
        QWindow* transientParent = nullptr;
        tarvik::test::WhenModal([&](QWidget* modal) {
            auto* reader = qobject_cast<ReaderWindow*>(modal);
            if (!reader) return false;
            // The first call records the native window and its id. Later calls compare against
            // them, which shows whether the reader was built again after being shown.
            if (!shownIn) {
                shownIn = reader->windowHandle();
                id = reader->winId();
            }
            // Returning false until the description shows lets the checks run once the page has
            // loaded.
            if (!Shown(*reader).contains("В базе 5")) return false;
            sameWindow = reader->windowHandle() == shownIn && reader->winId() == id;
            // Modality and transient parent are read from the first native window, the one the
            // window manager was told about.
            modality = shownIn->modality();
            transientParent = shownIn->transientParent();
            // Closing the reader ends its modal run, so OpenSelectedBase below returns.
            reader->close();
            return true;
        });
        // Opens the base selected in the list, the only one, and runs the reader until the
        // callback closes it.
        window.OpenSelectedBase();
        QVERIFY(shownIn);
        QVERIFY(sameWindow);
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(transientParent, window.windowHandle());
    }

    // Esc leaves full screen before it closes the reader; Ctrl+Q closes it as closing does,
    // saving its settings, and quits; the menus show the keys that run their entries.
    void theReaderKeysOfADesktop() {
        // Builds a reader on base 0 and waits for it to be active before checking its shortcuts
        // and keys.
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Find and Find Next use the platform's standard key sequences, not fixed strings.
        QCOMPARE(window.Action(ReaderWindow::FindTag)->shortcut(), QKeySequence(QKeySequence::Find));
        QCOMPARE(window.Action(ReaderWindow::FindNextTag)->shortcut(), QKeySequence(QKeySequence::FindNext));
        QCOMPARE(window.Action(ReaderWindow::FavouriteTag)->shortcut(), QKeySequence("Ctrl+D"));
        // Ctrl+0 sits on the middle size entry, SmallestTag plus 2.
        QCOMPARE(window.Action(ReaderWindow::SmallestTag + 2)->shortcut(), QKeySequence("Ctrl+0"));

        // The entry "Во весь экран" is checked while the window is full screen, however it got there.
        QAction* fullScreen = window.Action(ReaderWindow::FullScreenTag);
        // F11 is sent to the page, and the full-screen entry must follow the window's state.
        QTest::keyClick(window.focusWidget(), Qt::Key_F11);
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(fullScreen->isChecked());
        // Esc first leaves full screen and must not close the window.
        QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window.isFullScreen());
        QVERIFY(!fullScreen->isChecked());
        QVERIFY(window.isVisible());
        // The menu entry toggles full screen too, on then off.
        fullScreen->trigger();
        QTRY_VERIFY(window.isFullScreen());
        fullScreen->trigger();
        QTRY_VERIFY(!window.isFullScreen());

        // The size steps of the menu do what Ctrl+plus and Ctrl+minus do.
        window.Action(ReaderWindow::LargerTag)->trigger();
        // Settings were cleared in init, so the reader starts at size 2; one Larger gives 3, and
        // two Smaller give 1.
        QVERIFY(window.Action(ReaderWindow::SmallestTag + 3)->isChecked());
        window.Action(ReaderWindow::SmallerTag)->trigger();
        window.Action(ReaderWindow::SmallerTag)->trigger();
        QVERIFY(window.Action(ReaderWindow::SmallestTag + 1)->isChecked());

        // Size 4 is chosen so the saved value can be told apart from the start size.
        window.Action(ReaderWindow::SmallestTag + 4)->trigger();
        // Ctrl+Q must hide the reader and save its settings, as closing it would.
        QTest::keyClick(window.focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window.isVisible());
        QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").value("FontSize").toInt(),
                 4);
    }

    // Each row names the window that holds the keys when Ctrl+Q is pressed.
    void ctrlQEndsTheProgramFromEveryWindow_data() {
        QTest::addColumn<QString>("from");
        for (const char* from : {"catalogue", "reader", "hits", "reader over hits", "about"})
            QTest::newRow(from) << from;
    }

    // The catalogue's own loop runs, as in the program. Ctrl+Q where the keys go in the window on
    // top ends it, every window gone; a reader open keeps its size and its place.
    void ctrlQEndsTheProgramFromEveryWindow() {
        // Runs the application's real event loop with the catalogue shown; the later modal windows
        // open inside that loop.
        QFETCH(QString, from);
        session.SetCatalogue(catalogue);
        // Reading goes on from the catalogue here, so later checks can see the saved position.
        session.SetReadsOn(true);
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Ctrl+Q as a key click on whatever widget is passed.
        const auto quitKey = [](QWidget* target) { QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier); };
        // Keys go to the window on top only once it holds the focus: on a busy machine the focus
        // can come a moment after the window shows.
        const auto focusIn = [](QWidget* modal) {
            const QWidget* focus = QApplication::focusWidget();
            return focus && focus->window() == modal;
        };
        QString quitFrom;
        // A hits window with the focus either receives Ctrl+Q itself, in the "hits" row, or opens
        // its first row with Return, so a reader comes up over it.
        const auto hitsOnTop = [&](QWidget* modal) {
            if (!qobject_cast<SearchHitsWindow*>(modal) || !focusIn(modal)) return false;
            if (from == "hits") {
                quitFrom = modal->objectName();
                quitKey(QApplication::focusWidget());
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            return true;
        };
        // Waits for a shown page, then moves one item forward and enlarges the text before
        // quitting. This is what the saved size and place are checked against at the end.
        const auto readerOnTop = [&](QWidget* modal) {
            auto* reader = qobject_cast<ReaderWindow*>(modal);
            if (!reader || !focusIn(modal) || Shown(*reader).isEmpty()) return false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::ZoomIn);
            // Records which window the quit came from, checked below against the row.
            quitFrom = modal->objectName();
            quitKey(QApplication::focusWidget());
            return true;
        };

        if (from == "catalogue") {
            // Posted with zero delay so it runs once QApplication::exec below has started the
            // loop; exec blocks, so nothing after it could send the key.
            QTimer::singleShot(0, &window, [&] {
                quitFrom = window.objectName();
                quitKey(window.BaseList());
            });
        } else if (from == "reader") {
            QTimer::singleShot(0, &window, [&] { QTest::keyClick(window.BaseList(), Qt::Key_Return); });
            tarvik::test::WhenModal(readerOnTop);
        } else if (from == "about") {
            // The first entry of the catalogue's menu opens the about window.
            QTimer::singleShot(0, &window, [&] { window.Menu()->actions().constFirst()->trigger(); });
            tarvik::test::WhenModal([&](QWidget* modal) {
                if (modal->objectName() != "AboutWindow" || !focusIn(modal)) return false;
                quitFrom = modal->objectName();
                quitKey(QApplication::focusWidget());
                return true;
            });
        } else {
            // Find opens the search dialog. AnswerNextSearch fills it with "*" and presses
            // "Найти", which brings the hits window up.
            QTimer::singleShot(0, &window,
                               [&] { QTest::keySequence(window.BaseList(), QKeySequence::Find); });
            tarvik::test::AnswerNextSearch("*", "Найти");
            tarvik::test::WhenModal(hitsOnTop);
            // The reader is awaited only after the hits window has opened it with Return.
            if (from == "reader over hits") tarvik::test::WhenModal(readerOnTop);
        }
        bool timedOut = false;
        // After twenty seconds the loop is ended with code 1, so a window that ignores Ctrl+Q
        // fails the test instead of hanging it.
        QTimer::singleShot(20000, &window, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        // Exit code 0 means the loop ended by Ctrl+Q, not by the timer.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        QCOMPARE(quitFrom, from.contains("reader") ? QString("ReaderWindow")
                           : from == "hits"        ? QString("SearchHitsWindow")
                           : from == "about"       ? QString("AboutWindow")
                                                   : QString("CatalogueWindow"));
        // Every top-level widget must be hidden; a failure names the one left visible.
        for (QWidget* shown : QApplication::topLevelWidgets())
            QVERIFY2(!shown->isVisible(), qPrintable(shown->objectName()));
        // Only rows with a reader moved an item and changed the size, so only they check what was
        // saved.
        if (!from.contains("reader")) return;

        // Ctrl+plus made the middle size larger; the reader stood on the item after the one it
        // opened on: the description's first, or the first hit's second.
        QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvik").value("FontSize").toInt(),
                 3);
        // A new reader on the same base must reopen where the last one stood: "three" for the
        // reader row, "two" for the reader opened from the hits.
        ReaderWindow again(session, nullptr);
        QVERIFY(again.Open(0));
        again.show();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(again), from == "reader" ? QString("three") : QString("two"), 5000);
        again.close();
    }

    // A right click on a reader page offers copying and selecting all, in Russian, and nothing
    // that leads away from the page.
    void theReaderPageMenu() {
        // Opens the reader, waits for the description, then steps to "three", the page the menu is
        // tested on.
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 5"), 10000);
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("three"), 5000);
        // A synthetic right-click event at 20,20 in the view's viewport, with its global position
        // mapped from the same point; the menu can take up to ten seconds to appear.
        const auto openMenu = [&] {
            QWidget* page = window.View()->viewport();
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                    page->mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(page, &click);
            QTRY_VERIFY_WITH_TIMEOUT(ShownMenu(), 10000);
        };
        openMenu();
        QStringList entries;
        // A disabled entry would show a " disabled" suffix, so the expected list also requires
        // both entries to be enabled.
        for (QAction* action : ShownMenu()->actions())
            entries << action->text() + (action->isEnabled() ? "" : " disabled");
        // With nothing selected, copying copies the page, as Ctrl+C does.
        QCOMPARE(entries, QStringList({"&Копировать", "Выделить &всё"}));
        // The clipboard is emptied first, so an earlier value cannot pass the check.
        QGuiApplication::clipboard()->clear();
        // The entry is taken from the menu before the popup closes and is triggered after it.
        QAction* copy = ShownMenu()->actions().at(0);
        ShownMenu()->close();
        copy->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text().trimmed(), QString("three"), 5000);
        // The first popup must be gone before the menu is opened again, or ShownMenu could return
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!ShownMenu(), 5000);
        openMenu();
        QAction* selectAll = ShownMenu()->actions().at(1);
        ShownMenu()->close();
        selectAll->trigger();
        // Select all must leave a selection in the page's text cursor.
        QTRY_VERIFY_WITH_TIMEOUT(window.View()->textCursor().hasSelection(), 5000);

        // With a selection, Ctrl+C copies the selection, not the page.
        QGuiApplication::clipboard()->clear();
        // The reader is activated again after the popups, so Ctrl+C reaches its focus widget.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keySequence(window.focusWidget(), QKeySequence::Copy);
        // The whole page is selected, so the selection's text trimmed is "three", the same as the
        // page.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text().trimmed(), QString("three"), 5000);
        window.close();
    }

    // Each row names one window kind; the test builds it, shows it and checks its place and its
    // controls' names.
    void everyWindowFitsAndNamesItsControls_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"catalogue", "reader", "search", "hits", "about", "update", "online"})
            QTest::newRow(kind) << kind;
    }

    // Each window opens inside the screen's free area, however large it asked to be, and every
    // control in it has a name for screen readers.
    void everyWindowFitsAndNamesItsControls() {
        QFETCH(QString, kind);
        std::unique_ptr<QWidget> window;
        // The catalogue is kept in its own pointer of its own type, and the shown widget is picked
        // from whichever pointer is set.
        std::unique_ptr<CatalogueWindow> catalogueWindow;
        if (kind == "catalogue") {
            catalogueWindow = std::make_unique<CatalogueWindow>(session, QUrl());
            QVERIFY(catalogueWindow->ShowCatalogue(catalogue));
            catalogueWindow->show();
        } else if (kind == "reader") {
            session.SetCatalogue(catalogue);
            auto reader = std::make_unique<ReaderWindow>(session, nullptr);
            QVERIFY(reader->Open(0));
            window = std::move(reader);
        } else if (kind == "search") {
            window = std::make_unique<tarvik::ui::QtSearchDialog>(nullptr);
        } else if (kind == "hits") {
            session.SetCatalogue(catalogue);
            window = std::make_unique<SearchHitsWindow>(
                session, *session.SearchEveryBase(u"*"), [](const tarvik::CatalogueHit&) {}, nullptr);
        } else {
            window = MakeWebWindow(kind);
        }
        QWidget* shown = catalogueWindow ? catalogueWindow.get() : window.get();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // A web page loads in the background; the program's own pages are shown at once.
        if (auto* view = shown->findChild<tarvik::web::BrowserView*>()) {
            QSignalSpy finished(view, &tarvik::web::BrowserView::loadFinished);
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
        }
        // The available area leaves out the parts of the screen held by the desktop's panels.
        // frameGeometry includes the window frame, so the frame too must fit. The failure message
        // gives the size and the place.
        const QRect area = shown->screen()->availableGeometry();
        QVERIFY2(area.contains(shown->frameGeometry()), qPrintable(QString("%1x%2 at %3,%4")
                                                                       .arg(shown->width())
                                                                       .arg(shown->height())
                                                                       .arg(shown->x())
                                                                       .arg(shown->y())));

        QStringList unnamed;
        // The walk starts at the window's own interface, so the window itself must have a name
        // too.
        CollectUnnamed(QAccessible::queryAccessibleInterface(shown), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // A screen reader reads the program's own pages, the texts the program exists to show.
        if (kind == "reader")
            QVERIFY(PageText(QAccessible::queryAccessibleInterface(shown)).contains("В базе 5"));
        if (kind == "about")
            QVERIFY(PageText(QAccessible::queryAccessibleInterface(shown)).contains("Спасибо:"));
        shown->close();
    }

private:
    // Every web window points at an address where nothing answers. Any kind other than "about" or
    // "update" gives the online window.
    std::unique_ptr<QDialog> MakeWebWindow(const QString& kind) {
        if (kind == "about") return std::make_unique<tarvik::ui::AboutWindow>(NoSite());
        if (kind == "update")
            return std::make_unique<tarvik::web::UpdateWindow>(NoSite(), tarvik::widgets::OurUpdateCheck());
        return std::make_unique<tarvik::web::OnlineWindow>(NoSite());
    }

    // The list of every item of the base; opening a row notes the item's text in opened.
    SearchHitsWindow HitsWindow(QStringList& opened) {
        // The hits are kept in the member found, which outlives the window, because the opening
        // callback reads each line from it.
        session.SetCatalogue(catalogue);
        found = *session.SearchEveryBase(u"*");
        // Returned as a prvalue, so C++17 builds the window straight in the caller's variable with
        // no copy or move.
        return SearchHitsWindow(
            session, found,
            [this, &opened](const tarvik::CatalogueHit& hit) {
                // opened is captured by reference; each caller declares it before the window, so
                // it outlives the window.
                opened << QString::fromStdU16String(found.Line(hit));
            },
            nullptr);
    }

    // The shown text is trimmed, so comparisons with single words such as "three" ignore
    // surrounding whitespace.
    QString Shown(ReaderWindow& window) { return tarvik::test::ShownText(window.View()).trimmed(); }

    // Temporary folder holding the one base file written in initTestCase.
    tarvik::test::TempDir dir;
    // Built once from that folder and handed to the session before each use.
    tarvik::BaseCatalogue catalogue;
    tarvik::EveryBaseHits found;  // of the last list of hits made
};

// Expands to the test program's entry point for this class.
TARVIK_WINDOW_TEST_MAIN(DesktopTest)
#include "desktop_test.moc"
