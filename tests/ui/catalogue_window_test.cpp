/*
 * Drives the catalogue window as a user would, through its menu, soft keys, keyboard, mouse and
 * drag-and-drop. Modal dialogs and message boxes are answered by the window test helpers as they
 * come up. initTestCase writes three bases into one temporary folder, and most tests show that
 * shared catalogue. Tests that add or save files use folders of their own, so the shared one never
 * changes. The class inherits WindowSession, so every window is built on the same program state,
 * settings and favourites. The last tests check the single-instance lock and socket, and a second
 * start of the built program.
 */
#include "ui/catalogue_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "reader/program_state.h"
#include "reader/reader.h"
#include "reader/reading_session.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/single_instance.h"
#include "widgets/rich_text_view.h"

using tarvik::ui::CatalogueWindow;
using tarvik::ui::ReaderWindow;

namespace {

// Finds the add-base command by the tag in its data, not by its text, and gives nullptr if the
// menu lacks it.
QAction* AddBaseAction(const CatalogueWindow& window) {
    for (QAction* action : window.Menu()->actions()) {
        if (action->data().toInt() == CatalogueWindow::AddBaseTag) return action;
    }
    return nullptr;
}

}  // namespace

// Privately inheriting WindowSession supplies the session member each window here is constructed
// with.
class CatalogueWindowTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    void initTestCase() {
        using tarvik::test::MakeBase;
        // Three bases: one that loads, one that is listed but fails to open, and a record whose
        // own id and name decide how it is listed.
        tarvik::test::WriteFile(dir.path() / "a.trv",
                                MakeBase("a", {"first", "second", "third"}, "noshuffle"));
        std::string broken = MakeBase("b", {"will not load"});
        // Flipping the low bit of the last byte damages the file without changing its size. The
        // catalogue still counts it (three below), and the failure shows only when it is opened.
        broken.back() ^= 1;
        tarvik::test::WriteFile(dir.path() / "b.trv", broken);
        tarvik::test::WriteFile(
            dir.path() / "c.trv",
            tarvik::test::MakeRecord({"id=c", "name=\xD6\xE8\xF2\xE0\xF2\xFB"}, {"x", "y"}));
        // Read once and shared by every test that needs no folder of its own.
        catalogue = tarvik::CatalogueFromFolder(dir.path());
        QCOMPARE(catalogue.Count(), 3);
    }

    void listsTheBasesInCatalogueOrder() {
        CatalogueWindow window(session, QUrl());
        // True here because the catalogue holds bases; the empty case is in
        // noBaseIsReportedAndEndsTheStart.
        QVERIFY(window.ShowCatalogue(catalogue));
        QStringList rows;
        for (int i = 0; i < window.BaseList()->count(); ++i) rows << window.BaseList()->item(i)->text();
        // Rows follow catalogue order and show each base's name, not its file name.
        QCOMPARE(rows, QStringList({"Base a", "Base b", "Цитаты"}));
        // The first row starts selected.
        QCOMPARE(window.BaseList()->currentRow(), 0);
    }

    void theMenuHoldsItsCommandsInOrder() {
        CatalogueWindow window(session, QUrl());
        QStringList entries;
        for (QAction* action : window.Menu()->actions()) {
            // Each entry is its text and tag, or a dash for a separator, plus its shortcut in
            // angle brackets if any. One comparison then checks order, tags and keys together.
            entries << (action->isSeparator() ? QString("-")
                                              : action->text() + " " + action->data().toString());
            if (!action->shortcut().isEmpty()) entries.back() += " <" + action->shortcut().toString() + ">";
        }
        QCOMPARE(entries, QStringList({"&О программе 101", "-", "&Проверка обновлений 103",
                                       "&Тарвик.онлайн 104", "&Добавить базу… 105",
                                       "Сохранить как &книгу… 108", "-", "Продолжать с &места 106",
                                       "&Найти во всех базах… 107 <Ctrl+F>", "-", "В&ыход 109 <Ctrl+Q>"}));
        // Adding bases waits for a folder to add them to.
        QVERIFY(!AddBaseAction(window)->isEnabled());
        // With no folder to add to, drops are refused as well as the menu command.
        QVERIFY(!window.acceptDrops());
        auto* open = window.findChild<QPushButton*>("rightSoftKey");
        QCOMPARE(open->text(), QString("Открыть"));
        // The soft keys carry tags the way menu actions do: 110 on the right key, 100 on the left.
        QCOMPARE(open->property("tag").toInt(), 110);
        QCOMPARE(window.findChild<QPushButton*>("leftSoftKey")->property("tag").toInt(), 100);
    }

    // "Выход" closes the catalogue; outside the program's loop it ends no loop run after it.
    void exitClosesTheCatalogue() {
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Triggered directly, since no event loop runs to open the menu.
        for (QAction* action : window.Menu()->actions())
            if (action->data().toInt() == CatalogueWindow::ExitTag) action->trigger();
        QVERIFY(!window.isVisible());
        QEventLoop later;
        // This loop ends only through its own timer with code 7. Getting 7 back shows the exit
        // command left no quit pending that would end it first.
        QTimer::singleShot(10, &later, [&later] { later.exit(7); });
        QCOMPARE(later.exec(), 7);
    }

    void noBaseIsReportedAndEndsTheStart() {
        CatalogueWindow window(session, QUrl());
        tarvik::test::MessageSeen seen;
        // The error box is shown for real and answered with OK while ShowCatalogue waits inside
        // it.
        tarvik::test::AnswerNextMessageBoxOnScreen(&seen);
        // An empty catalogue is reported and makes ShowCatalogue return false.
        QVERIFY(!window.ShowCatalogue(tarvik::BaseCatalogue()));
        QCOMPARE(seen.text, QString("Ошибка: не найдено ни одной базы!"));
        QCOMPARE(seen.title, QString("tarvik"));
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
    }

    // A base file picked in the menu or dropped on the window is copied into the user's folder
    // under its id and listed at once, selected; one that does not load is refused by name.
    void addsABaseFileThatLoads_data() {
        // Each case runs once through the menu's file dialog and once as a drop, both held to the
        // same expectation.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("copied");  // the file in the user's folder, or none
        QTest::addColumn<QString>("message");
        const auto bytes = [](const std::string& record) { return QByteArray::fromStdString(record); };
        // Damaged the same way as b.trv in initTestCase.
        std::string damaged = tarvik::test::MakeBase("bad", {"will not load"});
        damaged.back() ^= 1;
        for (const QString how : {"menu", "drop"}) {
            QTest::newRow(qPrintable(how + ", a good file"))
                << how << "mine.trv" << bytes(tarvik::test::MakeBase("mine", {"one"})) << "mine.trv"
                << "";
            // The copy is named by the id inside the file, mine, not by the file's own name, so
            // this a.trv does not clash with the catalogue's a.trv.
            QTest::newRow(qPrintable(how + ", a file named after another id"))
                << how << "a.trv" << bytes(tarvik::test::MakeBase("mine", {"one"})) << "mine.trv"
                << "";
            QTest::newRow(qPrintable(how + ", a damaged file"))
                << how << "broken.trv" << bytes(damaged) << ""
                << "Файл «broken.trv» не является базой или повреждён.";
            // An id holding a path step is refused by name, and nothing is copied.
            QTest::newRow(qPrintable(how + ", an id that cannot name a file"))
                << how << "up.trv" << bytes(tarvik::test::MakeBase("../up", {"one"})) << ""
                << "Имя базы в файле «up.trv» не может быть именем файла.";
        }
    }

    void addsABaseFileThatLoads() {
        QFETCH(QString, how);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, copied);
        QFETCH(QString, message);
        QTemporaryDir scratch;
        // The user's folder is not created here. A good add must make it, and a refused one may
        // leave it missing, hence the exists check further down.
        const std::filesystem::path user = std::filesystem::path(scratch.path().toStdString()) / "bases";
        const std::filesystem::path file =
            std::filesystem::path(scratch.path().toStdString()) / fileName.toStdString();
        tarvik::test::WriteFile(file, bytes.toStdString());
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        // Called to list the bases again after an add: the shared catalogue joined with what the
        // user's folder now holds. That is how Base mine lands at the end of the list.
        window.AllowAddingBases(user, [this, user] {
            tarvik::BaseCatalogue joined = catalogue;
            tarvik::AppendCatalogue(joined, tarvik::CatalogueFromFolder(user));
            return joined;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        tarvik::test::MessageSeen seen;
        // Only the refused cases expect a box; otherwise seen stays empty, which the comparison
        // with an empty message checks.
        if (!message.isEmpty()) tarvik::test::AnswerNextMessageBox(&seen);
        if (how == "menu") {
            QStringList filters;
            // The file dialog is modal, so the trigger below blocks in its loop until this
            // handler, polled every 20 ms, accepts it.
            tarvik::test::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) return false;
                filters = dialog->nameFilters();
                // Typed, as a user would: the dialog lists its folder in the background, so a
                // file selected before that is not taken.
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.string()));
                static_cast<QDialog*>(dialog)->accept();
                return true;
            });
            AddBaseAction(window)->trigger();
            // The filter was read while the dialog was still open.
            QCOMPARE(filters, QStringList({"Базы (*.trv)"}));
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
            // The drag enter must be accepted first, as in a real drag; the drop then follows at
            // the same point.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &drop);
        }

        QCOMPARE(seen.text, message);
        QStringList rows;
        for (int i = 0; i < window.BaseList()->count(); ++i) rows << window.BaseList()->item(i)->text();
        QStringList inFolder;
        if (std::filesystem::exists(user)) {
            for (const auto& entry : std::filesystem::directory_iterator(user)) {
                inFolder << QString::fromStdString(entry.path().filename().string());
            }
        }
        // A refused file leaves the list as it was and the user's folder empty.
        if (copied.isEmpty()) {
            QCOMPARE(rows, QStringList({"Base a", "Base b", "Цитаты"}));
            QCOMPARE(inFolder, QStringList());
        } else {
            QCOMPARE(rows, QStringList({"Base a", "Base b", "Цитаты", "Base mine"}));
            // The new base, fourth in the list, becomes the selection.
            QCOMPARE(window.BaseList()->currentRow(), 3);
            QCOMPARE(inFolder, QStringList({copied}));
            // The copy is the picked file byte for byte.
            QCOMPARE(QByteArray::fromStdString(tarvik::test::ReadFile(user / copied.toStdString())), bytes);
        }
        // Whatever the outcome, the list takes input again afterwards.
        QVERIFY(window.BaseList()->isEnabled());
    }

    void replacingABaseIsAskedFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        // Enter presses the default button, which must be Нет, so it keeps the old base just as
        // Esc does.
        QTest::newRow("Enter") << "Enter" << false;
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("Да") << "Да" << true;
    }

    // A base whose id the user's folder holds replaces it only when the user says so; Enter
    // and Esc keep the one there.
    void replacingABaseIsAskedFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QTemporaryDir scratch;
        const std::filesystem::path user = std::filesystem::path(scratch.path().toStdString()) / "bases";
        // The folder already holds mine.trv with other items but the same id, so adding the
        // download has to ask.
        std::filesystem::create_directories(user);
        const std::string old = tarvik::test::MakeBase("mine", {"old"});
        tarvik::test::WriteFile(user / "mine.trv", old);
        const std::string fresh = tarvik::test::MakeBase("mine", {"new"});
        const std::filesystem::path file =
            std::filesystem::path(scratch.path().toStdString()) / "download.trv";
        tarvik::test::WriteFile(file, fresh);
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.AllowAddingBases(user, [this] { return catalogue; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QString asked;
        QString defaultAnswer;
        tarvik::test::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return false;
            asked = box->text();
            defaultAnswer = box->defaultButton()->text();
            // Keys rather than clicks, so the box's default and escape buttons decide the answer.
            if (answer == "Enter") {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (answer == "Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->button(QMessageBox::Yes)->click();
            }
            return true;
        });
        // AddBase's result says whether the base was replaced: false after Enter and Esc, true
        // after Да.
        QCOMPARE(window.AddBase(QString::fromStdString(file.string())), replaced);
        QCOMPARE(asked, QString("Заменить базу «Base mine»?"));
        QCOMPARE(defaultAnswer, QString("Нет"));
        // The file on disk holds the new bytes only after Да; otherwise the old ones stay.
        QCOMPARE(tarvik::test::ReadFile(user / "mine.trv"), replaced ? fresh : old);
        QVERIFY(window.BaseList()->isEnabled());
    }

    // A large base is read and copied off the window's thread: the window's loop goes on while
    // it is added (its timers fire), and the wait cursor is gone after.
    void aLargeBaseIsAddedOffTheWindowsThread() {
        QTemporaryDir scratch;
        const std::filesystem::path user = std::filesystem::path(scratch.path().toStdString()) / "bases";
        const std::filesystem::path file = std::filesystem::path(scratch.path().toStdString()) / "large.trv";
        tarvik::test::WriteFile(
            file, tarvik::test::MakeBase(
                      "large", std::vector<std::string>(200000, "Семь раз отмерь, один раз отрежь.")));
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.AllowAddingBases(user, [this] { return catalogue; });
        int ticks = 0;
        QTimer timer;
        // A 1 ms timer counts turns of the loop. Had AddBase held the thread until it finished
        // without running events, ticks would stay 0.
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        QVERIFY(window.AddBase(QString::fromStdString(file.string())));
        QVERIFY(ticks > 0);
        // No override cursor is left set once the add returns.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(std::filesystem::exists(user / "large.trv"));
    }

    // A command that fails, here listing the bases again after one is added, is said, and the
    // window goes on under the normal cursor.
    void aFailingCommandIsSaidAndTheWindowGoesOn() {
        QTemporaryDir scratch;
        const std::filesystem::path user = std::filesystem::path(scratch.path().toStdString()) / "bases";
        const std::filesystem::path file = std::filesystem::path(scratch.path().toStdString()) / "mine.trv";
        tarvik::test::WriteFile(file, tarvik::test::MakeBase("mine", {"one"}));
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.AllowAddingBases(user,
                                []() -> tarvik::BaseCatalogue { throw std::runtime_error("no catalogue"); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        // The exception's own text is not shown; the user gets one fixed message with a critical
        // icon.
        QCOMPARE(seen.text, QString("Не удалось выполнить команду: не хватает памяти или файл недоступен."));
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        QVERIFY(window.isVisible());
        QVERIFY(window.BaseList()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The selected base goes as an EPUB where the user says, offered in the documents folder
    // under its id; a book that cannot be written is said.
    void savesTheSelectedBaseAsABook() {
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QTemporaryDir scratch;
        // Once into a folder that exists, and once into one that does not, where writing the book
        // must fail.
        for (const QString& name : {QString("a.epub"), QString("no-folder/a.epub")}) {
            const QString file = scratch.filePath(name);
            QString offered;
            // Registered again each round, since a handler that has answered is dropped.
            tarvik::test::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) return false;
                offered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
                static_cast<QDialog*>(dialog)->accept();
                return true;
            });
            tarvik::test::MessageSeen seen;
            // Set again each round: the service answers one box and then hands boxes back to the
            // screen.
            tarvik::test::AnswerNextMessageBox(&seen);
            QAction* save = nullptr;
            for (QAction* action : window.Menu()->actions())
                if (action->data().toInt() == CatalogueWindow::SaveBookTag) save = action;
            save->trigger();
            // The dialog offers the selected base's id, a, with .epub added.
            QCOMPARE(offered, QString("a.epub"));
            if (name == "a.epub") {
                QVERIFY(seen.text.isEmpty());
                // An EPUB is a ZIP file whose first entry is named mimetype. That name starts at
                // offset 30, right after the fixed part of the local file header.
                QCOMPARE(QByteArray::fromStdString(tarvik::test::ReadFile(file.toStdString()).substr(30, 8)),
                         QByteArray("mimetype"));
                // A good save shows no box, so the one-shot service is still set and is handed
                // back here by hand.
                tarvik::ui::UseMessageBoxService(nullptr);
            } else {
                // Only the start is fixed; the message goes on after the file name.
                QVERIFY2(seen.text.startsWith("Не удалось сохранить книгу «a.epub»"), qPrintable(seen.text));
            }
        }
        QVERIFY(window.BaseList()->isEnabled());
    }

    // A large base's book is made and written off the window's thread: the window's timers go
    // on while its progress is shown, and the book is whole in the end.
    void aLargeBookIsSavedWhileTheWindowGoesOn() {
        // SlowCatalogue writes slow.trv once and reuses it afterwards.
        const tarvik::BaseCatalogue slow = SlowCatalogue();
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(slow));
        window.show();
        const QString file = slowDir.filePath("large.epub");
        // The file dialog handler and the progress handler poll side by side, and each acts only
        // on its own kind of window.
        SaveAs(file);
        const auto progressShown = std::make_shared<bool>(false);
        tarvik::test::WhenModal([progressShown](QWidget* modal) {
            *progressShown = modal->objectName() == "BookProgress";
            return *progressShown;
        });
        int ticks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        ticking.start(10);
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        SaveBookAction(window)->trigger();
        // A good save answers no box, so the service is handed back here.
        tarvik::ui::UseMessageBoxService(nullptr);
        QVERIFY(seen.text.isEmpty());
        QVERIFY(*progressShown);
        QVERIFY(ticks > 0);
        QCOMPARE(QByteArray::fromStdString(tarvik::test::ReadFile(file.toStdString()).substr(30, 8)),
                 QByteArray("mimetype"));
        // Removed so that slowDir holds only the base for the tests that follow.
        QVERIFY(QFile::remove(file));
    }

    void aCancelledSaveWritesNothing_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"Esc", "Отмена", "Ctrl+Q"}) QTest::newRow(how) << how;
    }

    // Esc, "Отмена" or Ctrl+Q on the progress stops the saving: no book and no new file beside
    // it; Ctrl+Q ends the program's loop as well, every window gone.
    void aCancelledSaveWritesNothing() {
        QFETCH(QString, how);
        const tarvik::BaseCatalogue slow = SlowCatalogue();
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(slow));
        window.show();
        // Hidden files are listed too, so a temporary file left beside the book would show as a
        // difference.
        const QStringList before = QDir(slowDir.path()).entryList(QDir::Files | QDir::Hidden);
        SaveAs(slowDir.filePath("cancelled.epub"));
        // A key sent the moment the progress shows can reach the offscreen window before it takes
        // keys; it is pressed again at the next look until the progress has gone.
        tarvik::test::WhenModal([how](QWidget* modal) {
            if (modal->objectName() != "BookProgress") return false;
            modal->activateWindow();
            if (how == "Esc") QTest::keyClick(modal, Qt::Key_Escape);
            if (how == "Отмена") modal->findChild<QPushButton*>()->click();
            if (how == "Ctrl+Q") QTest::keyClick(modal, Qt::Key_Q, Qt::ControlModifier);
            // Returns true only once the progress has gone, so the key is sent again at each poll
            // until it takes.
            return !modal->isVisible();
        });
        if (how == "Ctrl+Q") {
            // The save is started from inside QApplication::exec, so Ctrl+Q must end that very
            // loop. exec returning 0 shows it did; 1 would mean the 20 s guard timer ended it
            // instead.
            QTimer::singleShot(0, &window, [&] { SaveBookAction(window)->trigger(); });
            QTimer::singleShot(20000, &window, [] { QCoreApplication::exit(1); });
            QCOMPARE(QApplication::exec(), 0);
            // Every top-level window, the catalogue included, must be hidden after the quit.
            for (QWidget* shown : QApplication::topLevelWidgets())
                QVERIFY2(!shown->isVisible(), qPrintable(shown->objectName()));
        } else {
            SaveBookAction(window)->trigger();
            QVERIFY(window.isVisible());
            QVERIFY(window.BaseList()->isEnabled());
        }
        // Compared with the listing taken before the save: neither a book nor any other file was
        // left.
        QCOMPARE(QDir(slowDir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    void aBaseFileOrTheFavouritesAreNotWrittenOver_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("a base of the catalogue") << "base";
        QTest::newRow("the favourites") << "favourites";
    }

    // A book never replaces a file the catalogue or the favourites are read from: it is said,
    // and the file stays as it was.
    void aBaseFileOrTheFavouritesAreNotWrittenOver() {
        QFETCH(QString, target);
        const QString favouritesFile = QString::fromStdString(tarvik::FavouritesPath().string());
        // The favourites file is created empty only if it was missing. The guard below removes it
        // again on every way out, including a failed QCOMPARE returning early.
        const bool made = target == "favourites" && !QFile::exists(favouritesFile);
        if (made) {
            std::filesystem::create_directories(tarvik::FavouritesPath().parent_path());
            tarvik::test::WriteFile(tarvik::FavouritesPath(), "");
        }
        const auto unmake = qScopeGuard([&] {
            if (made) QFile::remove(favouritesFile);
        });
        const QString file =
            target == "base" ? QString::fromStdString((dir.path() / "c.trv").string()) : favouritesFile;
        // The bytes before the attempt, which must be unchanged at the end.
        const std::string kept = tarvik::test::ReadFile(file.toStdString());
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        SaveAs(file);
        // The file dialog asks first whether the file may be replaced.
        tarvik::test::WhenModal([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->button(QMessageBox::Yes)) return false;
            box->button(QMessageBox::Yes)->click();
            return true;
        });
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        SaveBookAction(window)->trigger();
        // The message names the file; only its start is compared.
        QVERIFY2(
            seen.text.startsWith(
                QStringLiteral("Не удалось сохранить книгу «%1»: это файл").arg(QFileInfo(file).fileName())),
            qPrintable(seen.text));
        QCOMPARE(tarvik::test::ReadFile(file.toStdString()), kept);
    }

    void theBookDialogFitsTheScreen_data() {
        QTest::addColumn<bool>("documents");
        QTest::newRow("home without documents") << false;
        QTest::newRow("documents") << true;
    }

    // The dialog opens in the documents folder where there is one, else at home, and fits the
    // screen's free area however large the windows are drawn (run again at QT_SCALE_FACTOR=2).
    void theBookDialogFitsTheScreen() {
        QFETCH(bool, documents);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // HOME points at a fresh folder so the dialog's start folder is known; the guard puts the
        // old value back.
        qputenv("HOME", QFile::encodeName(home.path()));
        const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
        // Made only in the documents case; otherwise the dialog must fall back to home.
        if (documents) QVERIFY(QDir(home.path()).mkdir("Documents"));
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString folder;
        QRect shownAt;
        QRect screen;
        tarvik::test::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            folder = dialog->directory().absolutePath();
            shownAt = dialog->frameGeometry();
            screen = dialog->screen()->availableGeometry();
            // Only the folder and geometry are needed, so the dialog is rejected.
            dialog->reject();
            return true;
        });
        for (QAction* action : window.Menu()->actions())
            if (action->data().toInt() == CatalogueWindow::SaveBookTag) action->trigger();
        QCOMPARE(folder,
                 documents ? QDir(home.path()).filePath("Documents") : QDir(home.path()).absolutePath());
        // On failure the message gives the dialog's size and position and the screen's free size.
        QVERIFY2(screen.contains(shownAt), qPrintable(QStringLiteral("%1x%2+%3+%4 on %5x%6")
                                                          .arg(shownAt.width())
                                                          .arg(shownAt.height())
                                                          .arg(shownAt.x())
                                                          .arg(shownAt.y())
                                                          .arg(screen.width())
                                                          .arg(screen.height())));
    }

    // Only base files are taken from a drag.
    void aDragWithoutABaseFileIsNotTaken() {
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        // Adding is allowed, so a refusal comes from the files themselves: a text file and a
        // remote .trv.
        window.AllowAddingBases(dir.path() / "user", [this] { return catalogue; });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/notes.txt"), QUrl("https://example.org/a.trv")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Enter, a double click and the soft key all open the selected base; afterwards the same
    // row is selected and the list has the focus.
    void opensTheSelectedBaseAndComesBackToIt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double click") << "double click";
        QTest::newRow("soft key") << "soft key";
    }

    void opensTheSelectedBaseAndComesBackToIt() {
        QFETCH(QString, how);
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        // Active, not only exposed, because the key click must reach the focused list.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Row 2 is the third base, c, the one the reader is expected to open.
        window.BaseList()->setCurrentRow(2);

        QString opened;
        bool listTookInput = true;
        // The reader runs modal, so the open blocks until this handler closes it. The list's state
        // is therefore read while the reader is still up.
        tarvik::test::WhenModal([&](QWidget* modal) {
            auto* reader = qobject_cast<ReaderWindow*>(modal);
            if (!reader) return false;
            opened = QString::number(reader->Engine()->State().BaseIndex);
            listTookInput = window.BaseList()->isEnabled();
            reader->Action(ReaderWindow::CloseTag)->trigger();
            return true;
        });
        if (how == "enter") {
            QTest::keyClick(window.BaseList(), Qt::Key_Return);
        } else if (how == "double click") {
            const QRect row = window.BaseList()->visualItemRect(window.BaseList()->item(2));
            // A single click before the double click, as a real double click would bring.
            QTest::mouseClick(window.BaseList()->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(window.BaseList()->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            window.findChild<QPushButton*>("rightSoftKey")->click();
        }
        QCOMPARE(opened, QString("2"));
        // The list took no input while the reader was open, and takes input again after it.
        QVERIFY(!listTookInput);
        QVERIFY(window.BaseList()->isEnabled());
        QCOMPARE(window.BaseList()->currentRow(), 2);
        // Focus returns to the list.
        QCOMPARE(window.focusWidget(), window.BaseList());
        QVERIFY(window.isVisible());
    }

    // A base that fails to load is reported, and the catalogue window, the program's main
    // window, closes.
    void aBaseThatFailsToLoadEndsTheProgram() {
        CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Row 1 is b.trv, damaged in initTestCase.
        window.BaseList()->setCurrentRow(1);
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        bool readerShown = false;
        // Never returns true, so it watches every modal; a reader window seen would mean the
        // broken base was opened.
        tarvik::test::WhenModal([&readerShown](QWidget* modal) {
            readerShown = readerShown || qobject_cast<ReaderWindow*>(modal);
            return false;
        });
        // The error box is answered by the service without being shown.
        window.OpenSelectedBase();
        QCOMPARE(seen.text, QString("Ошибка загрузки базы!"));
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        // The catalogue, the main window, closes after the error.
        QVERIFY(!window.isVisible());
        QVERIFY(!readerShown);
        QVERIFY(!QApplication::overrideCursor());
    }

    void oneInstancePerUser() {
        QTemporaryDir runtime;
        // The first instance claims the runtime folder. A second one there fails to claim and asks
        // the first to come forward, once.
        tarvik::ui::SingleInstance first(runtime.path());
        QVERIFY(first.Claim());
        QSignalSpy activated(&first, &tarvik::ui::SingleInstance::activationRequested);
        tarvik::ui::SingleInstance second(runtime.path());
        QVERIFY(!second.Claim());
        // The signal may already have arrived before wait starts, hence the count check beside it.
        QVERIFY(activated.wait(5000) || activated.count() == 1);
        QCOMPARE(activated.count(), 1);

        // Only the one fixed message brings the window up.
        QLocalSocket stranger;
        // The socket's name in the runtime folder is fixed, so any local process can connect to
        // it.
        stranger.connectToServer(runtime.filePath("tarvik.socket"));
        QVERIFY(stranger.waitForConnected(1000));
        stranger.write("raise yourself!!");
        stranger.waitForBytesWritten(1000);
        // Gives the first instance time to read the message and ignore it.
        QTest::qWait(200);
        QCOMPARE(activated.count(), 1);
    }

    void aCrashedInstanceBlocksNoLaterStart() {
        QTemporaryDir runtime;
        {
            QFile lock(runtime.filePath("tarvik.lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            // The lock of a process that is gone, as a crash leaves it.
            lock.write("999999\ntarvik\n" + QSysInfo::machineHostName().toUtf8() + "\n");
            QFile(runtime.filePath("tarvik.socket")).open(QIODevice::WriteOnly);
        }
        tarvik::ui::SingleInstance next(runtime.path());
        QVERIFY(next.Claim());
    }

    // The program itself: a second start while the first runs ends at once with exit code 0.
    void aSecondStartOfTheProgramEndsAtOnce() {
        // TARVIK_PROGRAM is a macro for the built program's path, given when compiling.
        const QString executable = QStringLiteral(TARVIK_PROGRAM);
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both processes share one fresh runtime folder, so they meet at the same lock and socket.
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(executable);
        QVERIFY(first.waitForStarted());
        // The socket file shows the first instance is up before the second starts.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("tarvik.socket")), 10000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(executable);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The first must still be running, then it is killed so no process outlives the test.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

private:
    // Looks up the save command by its tag, giving nullptr if it is missing.
    static QAction* SaveBookAction(const CatalogueWindow& window) {
        for (QAction* action : window.Menu()->actions())
            if (action->data().toInt() == CatalogueWindow::SaveBookTag) return action;
        return nullptr;
    }

    // Answers the next file dialog with file.
    static void SaveAs(const QString& file) {
        // Accepts the next file dialog with file typed in. It must be registered before the save
        // is triggered, since the dialog blocks.
        tarvik::test::WhenModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
    }

    // A base of 200 000 items of about 100 bytes, whose book takes seconds, alone in its folder.
    // A base whose book takes seconds to make (every item is HTML to parse) from a small file, so
    // that its progress always shows and a cancel on it always comes before the book is written.
    tarvik::BaseCatalogue SlowCatalogue() {
        // Written once per run into slowDir and reused by later tests, since making it takes time.
        if (!QFile::exists(slowDir.filePath("slow.trv"))) {
            std::vector<std::string> items;
            // Each item is HTML with several tags, so making the book parses 100 000 such items.
            for (int i = 0; i < 100000; ++i)
                items.push_back(std::to_string(i) +
                                " <b>\xE0</b><i>\xE1</i><br><u>\xE2</u><b>\xE3</b><i>\xE4</i>");
            tarvik::test::WriteFile(QFile::encodeName(slowDir.filePath("slow.trv")).toStdString(),
                                    tarvik::test::MakeBase("slow", items, "html"));
        }
        return tarvik::CatalogueFromFolder(QFile::encodeName(slowDir.path()).toStdString());
    }

    // Holds a.trv, b.trv and c.trv from initTestCase; tests that add bases copy into other
    // folders, so these three stay the catalogue.
    tarvik::test::TempDir dir;
    // Read once in initTestCase; tests that list more bases copy it and join the copy with another
    // folder.
    tarvik::BaseCatalogue catalogue;
    // Kept apart from dir, so the slow base never appears in the shared catalogue.
    QTemporaryDir slowDir;
};

// Prepares the environment before QApplication exists, then runs this class under QTest.
TARVIK_WINDOW_TEST_MAIN(CatalogueWindowTest)
#include "catalogue_window_test.moc"
