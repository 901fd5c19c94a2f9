// Favourites, reading on where a base's reader closed, and the search through every base, as
// the user drives them from the catalogue.
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "reader/program_state.h"
#include "reader/reader.h"
#include "reader/reading_session.h"
#include "support/doubles.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "text/cp1251.h"
#include "ui/catalogue_window.h"
#include "ui/reader_window.h"
#include "ui/search_hits_window.h"
#include "widgets/rich_text_view.h"

using tarvik::ui::CatalogueWindow;
using tarvik::ui::ReaderWindow;
using tarvik::ui::SearchHitsWindow;

namespace {

using tarvik::test::Cp1251;

QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

QString Shown(ReaderWindow& window) { return tarvik::test::ShownText(window.View()); }

// Runs read on the next reader window that comes up, once it takes the keys, then closes it.
void WhenReader(std::function<void(ReaderWindow&)> read) {
    tarvik::test::WhenModal([read](QWidget* modal) {
        auto* reader = qobject_cast<ReaderWindow*>(modal);
        // Skips other modal windows and any reader that does not yet have focus, because the keys
        // sent in read must reach it.
        if (!reader || !reader->isActiveWindow()) return false;
        read(*reader);
        reader->Action(ReaderWindow::CloseTag)->trigger();
        return true;
    });
}

}  // namespace

class ReadingAcrossSessionsTest : public QObject {
    Q_OBJECT

private slots:
    // Every object is rebuilt for each test, so favourites, stored values and reading positions
    // never carry over. Base a keeps its order, h is marked html, and s has seven items with
    // "КОТЫ" stored last, at index 6.
    void init() {
        dir = std::make_unique<tarvik::test::TempDir>();
        using tarvik::test::MakeBase;
        tarvik::test::WriteFile(
            dir->path() / "a.trv",
            MakeBase("a", {Cp1251("Кот спит"), Cp1251("пёс"), Cp1251("кит|и кот")}, "noshuffle"));
        tarvik::test::WriteFile(dir->path() / "h.trv", MakeBase("h", {"<b>bold</b>", Cp1251("нет")}, "html"));
        tarvik::test::WriteFile(dir->path() / "s.trv",
                                MakeBase("s", {"1", "2", "3", "4", "5", "6", Cp1251("КОТЫ")}));
        catalogue = tarvik::CatalogueFromFolder(dir->path());
        QCOMPARE(catalogue.Count(), 3);
        program = std::make_unique<tarvik::ProgramState>();
        // The favourites file sits under a data folder inside the temporary folder. One test
        // blocks that folder.
        kept = std::make_unique<tarvik::Favourites>(dir->path() / "data" / "favourites.txt");
        store = tarvik::test::MapStore();
        // The session is given program, store and kept, so all three must outlive it.
        session = std::make_unique<tarvik::ReadingSession>(*program, store, *kept);
    }

    // Ctrl+D and the menu entry mark the item shown; the catalogue then heads its list with
    // "Избранное", which reads the favourites in the order added, and loses the row again
    // once the last one is taken back.
    void favourites() {
        CatalogueWindow window(*session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // With no favourites there is no Избранное row.
        QCOMPARE(Rows(window.BaseList()), QStringList({"Base a", "Base h", "Base s"}));

        QStringList menu;
        bool onDescriptionPage = true;
        QList<bool> checks;
        WhenReader([&](ReaderWindow& reader) {
            for (QAction* action : reader.findChild<QMenu*>("readerMenu")->actions()) menu << action->text();
            QAction* favourite = reader.Action(ReaderWindow::FavouriteTag);
            // Read on the description page, where marking is not allowed.
            onDescriptionPage = favourite->isEnabled();
            reader.Action(ReaderWindow::NextTag)->trigger();  // "кит|и кот"
            // First Next shows the third stored item. Ctrl+D marks it (true). The next Next wraps
            // to "Кот спит", which is unmarked (false). The menu entry then marks that too (true).
            QTest::keyClick(&reader, Qt::Key_D, Qt::ControlModifier);
            checks << favourite->isChecked();
            reader.Action(ReaderWindow::NextTag)->trigger();  // "Кот спит"
            checks << favourite->isChecked();
            favourite->trigger();
            checks << favourite->isChecked();
        });
        // Return opens the selected row, which is Base a, and returns once the reader closes.
        QTest::keyClick(window.BaseList(), Qt::Key_Return);
        QCOMPARE(menu.mid(menu.indexOf("Найти &далее"), 2), QStringList({"Найти &далее", "В &избранное"}));
        QVERIFY(!onDescriptionPage);
        QCOMPARE(checks, QList<bool>({true, false, true}));
        QCOMPARE(QString::fromStdString(tarvik::test::ReadFile(dir->path() / "data" / "favourites.txt")),
                 QString("a\tкит|и кот\na\tКот спит\n"));
        QCOMPARE(Rows(window.BaseList()), QStringList({"Избранное", "Base a", "Base h", "Base s"}));
        // The new top row shifts Base a to row 1, and the selection follows it.
        QCOMPARE(window.BaseList()->currentRow(), 1);

        QStringList read;
        window.BaseList()->setCurrentRow(0);
        WhenReader([&](ReaderWindow& reader) {
            // The favourites reader counts the two marked texts.
            QVERIFY(QString::fromStdString(std::string(reader.Engine()->HeaderText())).contains("count=2"));
            for (int i = 0; i < 2; ++i) {
                reader.Action(ReaderWindow::PreviousTag)->trigger();
                // From the description page, Previous shows item 0 and then item 1. Each is
                // checked as marked before Ctrl+D unmarks it.
                read << QString::number(reader.Engine()->ShownItem());
                QVERIFY(reader.Action(ReaderWindow::FavouriteTag)->isChecked());
                QTest::keyClick(&reader, Qt::Key_D, Qt::ControlModifier);
                QVERIFY(!reader.Action(ReaderWindow::FavouriteTag)->isChecked());
            }
        });
        QTest::keyClick(window.BaseList(), Qt::Key_Return);
        QCOMPARE(read, QStringList({"0", "1"}));
        // With the last favourite gone, the row disappears and the selection moves back to row 0.
        QCOMPARE(Rows(window.BaseList()), QStringList({"Base a", "Base h", "Base s"}));
        QCOMPARE(window.BaseList()->currentRow(), 0);
        QCOMPARE(QString::fromStdString(tarvik::test::ReadFile(dir->path() / "data" / "favourites.txt")),
                 QString());
    }

    // The text travels with the favourite: its base can go, it still reads, as plain text.
    void aFavouriteWhoseBaseWasRemovedStillReads() {
        // "gone" names no base in the catalogue. The text still shows literally, with its bar as a
        // line break.
        QVERIFY(kept->Toggle({"gone", Cp1251("Старый <текст>|в две строки")}));
        QVERIFY(kept->Toggle({"h", "<b>bold</b>"}));
        session->SetCatalogue(catalogue);
        ReaderWindow reader(*session, nullptr);
        reader.OpenFavourites();
        reader.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(reader).contains("Избранное"), 10000);
        QVERIFY(Shown(reader).contains("Тексты, которые вы отметили"));
        QVERIFY(Shown(reader).contains("В базе 2 текста."));
        QVERIFY(!reader.Action(ReaderWindow::FavouriteTag)->isEnabled());
        reader.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(reader), QString("Старый <текст>\nв две строки"), 10000);
        QVERIFY(reader.Action(ReaderWindow::FavouriteTag)->isChecked());
        reader.Action(ReaderWindow::NextTag)->trigger();
        // h is an html base, so this favourite renders its markup as "bold".
        QTRY_COMPARE_WITH_TIMEOUT(Shown(reader), QString("bold"), 10000);
        reader.close();
    }

    // A favourites file that cannot be written is said; the item stays as it was.
    void aFavouriteThatCannotBeSavedIsReported() {
        // A file named data blocks the folder the favourites file needs.
        tarvik::test::WriteFile(dir->path() / "data", "a file where the folder should be");
        session->SetCatalogue(catalogue);
        ReaderWindow reader(*session, nullptr);
        QVERIFY(reader.Open(0));
        reader.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(reader).contains("В базе 3"), 10000);
        reader.Action(ReaderWindow::NextTag)->trigger();
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        reader.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&reader));
        QTest::keyClick(reader.focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(seen.text, tarvik::ui::ToQString(ReaderWindow::kFavouritesNotSaved));
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        QVERIFY(!reader.Action(ReaderWindow::FavouriteTag)->isChecked());
        // The failed save leaves nothing marked in memory either.
        QVERIFY(kept->List().empty());
        reader.close();
    }

    // Under the row "Избранное", a base the user adds is still the row selected.
    void aBaseAddedUnderTheFavouritesIsSelected() {
        // One favourite, so the list gains the Избранное row above the bases.
        QVERIFY(kept->Toggle({"a", Cp1251("пёс")}));
        const std::filesystem::path user = dir->path() / "user";
        tarvik::test::WriteFile(dir->path() / "new.trv", tarvik::test::MakeBase("b_new", {"x"}));
        CatalogueWindow window(*session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        // The rebuilt catalogue is the original bases followed by those in the user folder.
        window.AllowAddingBases(user, [this, user] {
            tarvik::BaseCatalogue joined = catalogue;
            tarvik::AppendCatalogue(joined, tarvik::CatalogueFromFolder(user));
            return joined;
        });
        QVERIFY(window.AddBase(QString::fromStdString((dir->path() / "new.trv").string())));
        QCOMPARE(Rows(window.BaseList()),
                 QStringList({"Избранное", "Base a", "Base h", "Base s", "Base b_new"}));
        // The selected row is the new base's, even with the extra row at the top.
        QCOMPARE(window.BaseList()->currentItem()->text(), QString("Base b_new"));
    }

    // Off by default; on, each base opens where its reader last closed, in the same order; a
    // rebuilt base starts afresh; off again, every opening is new.
    void readingOn() {
        CatalogueWindow window(*session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        // Row 2 is Base s, whose seven items are not kept in stored order.
        window.BaseList()->setCurrentRow(2);
        QAction* readOn = nullptr;
        for (QAction* action : window.Menu()->actions()) {
            if (action->data().toInt() == CatalogueWindow::ReadOnTag) readOn = action;
        }
        QVERIFY(readOn && readOn->isCheckable() && !readOn->isChecked());
        readOn->trigger();
        // The switch is saved to the store at once.
        QCOMPARE(store.Read("ReadOn").Number, 1);

        std::vector<std::int32_t> order;
        std::int32_t shown = -1;
        WhenReader([&](ReaderWindow& reader) {
            order = reader.Engine()->State().DisplayOrder;
            reader.Action(ReaderWindow::NextTag)->trigger();
            reader.Action(ReaderWindow::NextTag)->trigger();
            // Two Nexts from the description page show order[2] and then order[3].
            shown = reader.Engine()->ShownItem();
        });
        window.OpenSelectedBase();
        QCOMPARE(shown, order[3]);

        std::vector<std::int32_t> again;
        std::int32_t first = -1;
        std::int32_t next = -1;
        WhenReader([&](ReaderWindow& reader) {
            again = reader.Engine()->State().DisplayOrder;
            first = reader.Engine()->ShownItem();
            reader.Action(ReaderWindow::NextTag)->trigger();
            next = reader.Engine()->ShownItem();
        });
        window.OpenSelectedBase();
        QCOMPARE(again, order);
        // The reopened reader keeps the same order and resumes on order[3], and Next continues to
        // order[4].
        QCOMPARE(first, order[3]);
        QCOMPARE(next, order[4]);

        tarvik::test::WriteFile(dir->path() / "s.trv", tarvik::test::MakeBase("s", {"1", "2", "3"}));
        const tarvik::BaseCatalogue rebuilt = tarvik::CatalogueFromFolder(dir->path());
        QVERIFY(window.ShowCatalogue(rebuilt));
        window.BaseList()->setCurrentRow(2);
        WhenReader([&](ReaderWindow& reader) { first = reader.Engine()->ShownItem(); });
        window.OpenSelectedBase();
        // s has been rebuilt with three items, so the reader starts on its description page and
        // nothing is shown (-1).
        QCOMPARE(first, -1);

        readOn->trigger();
        QCOMPARE(store.Read("ReadOn").Number, 0);
        WhenReader([&](ReaderWindow& reader) { reader.Action(ReaderWindow::NextTag)->trigger(); });
        window.OpenSelectedBase();
        WhenReader([&](ReaderWindow& reader) {
            first = reader.Engine()->ShownItem();
            // With the switch off, the move made in the previous opening is not kept: the reader
            // starts at Position 1, the description page, with nothing shown.
            QCOMPARE(reader.Engine()->State().Position, 1);
        });
        window.OpenSelectedBase();
        QCOMPARE(first, -1);
    }

    // Ctrl+F asks for a pattern and lists the hits of every base; Enter, a double click or
    // "Открыть" opens the base on its item, and Далее goes on in that base's reading order.
    void searchThroughEveryBase_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double click") << "double click";
        QTest::newRow("soft key") << "soft key";
    }

    void searchThroughEveryBase() {
        QFETCH(QString, how);
        CatalogueWindow window(*session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QStringList rows;
        std::int32_t opened = -1;
        std::int32_t position = -1;
        std::int32_t next = -1;
        std::vector<std::int32_t> order;
        tarvik::test::AnswerNextSearch("кот", "Найти");
        // The hits window is modal. Its callback reads the rows, arms WhenReader for the reader
        // that a hit opens, and then opens row 2.
        tarvik::test::WhenModal([&](QWidget* modal) {
            auto* hits = qobject_cast<SearchHitsWindow*>(modal);
            if (!hits) return false;
            QListView* list = hits->HitList();
            for (int i = 0; i < list->model()->rowCount(); ++i)
                rows << list->model()->index(i, 0).data().toString();
            WhenReader([&](ReaderWindow& reader) {
                opened = reader.Engine()->ShownItem();
                position = reader.Engine()->State().Position;
                order = reader.Engine()->State().DisplayOrder;
                reader.Action(ReaderWindow::NextTag)->trigger();
                next = reader.Engine()->ShownItem();
            });
            // Row 2 is "Base s — КОТЫ".
            list->setCurrentIndex(list->model()->index(2, 0));
            if (how == "enter") {
                QTest::keyClick(list, Qt::Key_Return);
            } else if (how == "double click") {
                const QPoint row = list->visualRect(list->currentIndex()).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
                // A click first and then a double click, as a user's pointer would produce.
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
            } else {
                hits->findChild<QPushButton*>("rightSoftKey")->click();
            }
            // Escape closes the hits window after the reader has been closed.
            QTest::keyClick(list, Qt::Key_Escape);
            return true;
        });
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        // Matching ignores case and covers every base. A two-line item lists only its first line
        // ("кит"), and h has no hit.
        QCOMPARE(rows, QStringList({"Base a — Кот спит", "Base a — кит", "Base s — КОТЫ"}));
        QCOMPARE(opened, 6);
        QCOMPARE(order[position], 6);
        // Next goes on in base s's own order, wrapping over its seven items.
        QCOMPARE(next, order[(position + 1) % 7]);
        QVERIFY(!QApplication::activeModalWidget());
        // After both modal windows close, the focus returns to the list of bases.
        QCOMPARE(window.focusWidget(), window.BaseList());
    }

    // In stars mode, as the next reader would load it, the list stars what its pages would.
    void theListOfHitsStarsCoarseWordsInStarsMode() {
        tarvik::test::WriteFile(dir->path() / "r.trv",
                                tarvik::test::MakeBase("r", {Cp1251("Ну блять, кот!")}));
        const tarvik::BaseCatalogue withCoarse = tarvik::CatalogueFromFolder(dir->path());
        // AntiMat 1 is stars mode, the same value the Звездочки entry stores.
        store.Write("AntiMat", 1);
        CatalogueWindow window(*session, QUrl());
        QVERIFY(window.ShowCatalogue(withCoarse));
        QString row;
        tarvik::test::AnswerNextSearch("ну", "Найти");
        tarvik::test::WhenModal([&row](QWidget* modal) {
            auto* hits = qobject_cast<SearchHitsWindow*>(modal);
            if (!hits) return false;
            row = hits->HitList()->model()->index(0, 0).data().toString();
            // Rejecting closes the list without opening a reader.
            hits->reject();
            return true;
        });
        window.SearchAllBases();
        QCOMPARE(row, QString("Base r — Ну бл*ть, кот!"));
    }

    void aSearchWithoutHitsSaysSo() {
        CatalogueWindow window(*session, QUrl());
        QVERIFY(window.ShowCatalogue(catalogue));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tarvik::test::AnswerNextSearch("зебра", "Найти");
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        // "зебра" is in no base, so no hits window appears, only a warning box.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(seen.text, QString("Ничего не найдено."));
        QCOMPARE(seen.icon, int(QMessageBox::Warning));
    }

private:
    // Held through unique_ptr so init can rebuild each object for every test.
    std::unique_ptr<tarvik::test::TempDir> dir;
    tarvik::BaseCatalogue catalogue;
    std::unique_ptr<tarvik::ProgramState> program;
    tarvik::test::MapStore store;
    std::unique_ptr<tarvik::Favourites> kept;
    // Declared last, so it is destroyed first, before the program, store and favourites it refers
    // to.
    std::unique_ptr<tarvik::ReadingSession> session;
};

TARVIK_WINDOW_TEST_MAIN(ReadingAcrossSessionsTest)
#include "reading_across_sessions_test.moc"
