#include <QAction>
#include <QListView>
#include <QMessageBox>
#include <QtTest>

#include "reader/page_renderer.h"
#include "reader/program_state.h"
#include "reader/reader.h"
#include "reader/reading_session.h"
#include "support/allocation_limit.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "ui/catalogue_window.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/search_hits_window.h"

using tarvik::ui::ReaderWindow;

// Bases made to hurt the reader window: items far longer than a page, memory short on the way
// to the screen. The window shows what it can, says what it cannot, and goes on.
class HostileBasesTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    void initTestCase() {
        using tarvik::test::MakeBase;
        // 64 MiB of one letter packs into a record of about 65 KB.
        tarvik::test::WriteFile(dir.path() / "a_long.trv", MakeBase("a_long", {std::string(64 << 20, 'a')}));
        tarvik::test::WriteFile(
            dir.path() / "b_large.trv",
            MakeBase("b_large", {std::string(64 * 1024, 'b'), "last", "small"}, "noshuffle"));
        for (const auto& [id, item] : DeepItems())
            tarvik::test::WriteFile(dir.path() / (id + ".trv"), MakeBase(id, {item}, "html"));
        catalogue = tarvik::CatalogueFromFolder(dir.path());
        QCOMPARE(catalogue.Count(), 6);
    }

    void deepMarkupShowsFlat_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("shown");
        // The page holds the first 256 KB of each item nested 100 000 deep, up to its cut mark.
        QTest::newRow("tables 6 000 deep") << 2 << "x";
        QTest::newRow("100 000 bold") << 3 << "[…]";
        QTest::newRow("100 000 divisions") << 4 << "[…]";
        QTest::newRow("100 000 lists") << 5 << "[…]";
    }

    // Markup nested deep, in bases of a few hundred bytes, would crash the toolkit's layout or hold
    // the window for minutes. The page shows, flat where it nests too deep; the page the reader
    // keeps, and copies, is the item's own.
    void deepMarkupShowsFlat() {
        QFETCH(int, base);
        QFETCH(QString, shown);
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(base));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), shown, 20000);
        const std::string& item = DeepItems()[std::size_t(base - 2)].second;
        QCOMPARE(session.Program().LastPageHtml, tarvik::ItemPage(session.Program(), item));
        window.close();
    }

    void anItemLongerThanAPageIsShownCutWithAMark() {
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(0));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).endsWith(QStringLiteral("a [\u2026]")), 20000);
        QCOMPARE(Shown(window).size(), qsizetype(tarvik::kMaxPageItemBytes + 4));
        window.close();
    }

    // Memory short for a page is said in a message box; the window stays, and the next page
    // with memory enough shows.
    void memoryShortForAPageIsReported() {
        session.SetCatalogue(catalogue);
        ReaderWindow window(session, nullptr);
        QVERIFY(window.Open(1));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Shown(window).contains("В базе 3"), 10000);
        // The first Next shows the third stored item, the next one the first.
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("small"), 5000);

        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        {
            tarvik::test::AllocationLimit limit(64 * 1024);
            window.Action(ReaderWindow::NextTag)->trigger();
        }
        QCOMPARE(seen.text, tarvik::ui::ToQString(tarvik::Reader::kPageFailed));
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        QVERIFY(window.isVisible());
        window.Action(ReaderWindow::NextTag)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(window), QString("last"), 5000);
        window.close();
    }

    // Memory short for the hits of a search through every base is said in a message box; the
    // catalogue stays, and the next search, with memory enough, lists them. A hit in an item
    // longer than a page keeps the start of its first line.
    void memoryShortForASearchThroughEveryBaseIsReported() {
        tarvik::test::TempDir wideDir;
        // An item of 300 KB: its base loads under the limit below, the first line of its hit,
        // made of as much as a page shows at two bytes a character, does not.
        tarvik::test::WriteFile(wideDir.path() / "c_wide.trv",
                                tarvik::test::MakeBase("c_wide", {std::string(300 * 1024, 'a')}));
        tarvik::ui::CatalogueWindow window(session, QUrl());
        QVERIFY(window.ShowCatalogue(tarvik::CatalogueFromFolder(wideDir.path())));
        window.show();
        tarvik::test::AnswerNextSearch("a", "Найти");
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        {
            tarvik::test::AllocationLimit limit(400 * 1024);
            window.SearchAllBases();
        }
        QCOMPARE(seen.text, tarvik::ui::ToQString(tarvik::Reader::kSearchFailed));
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        QVERIFY(window.isVisible());
        QVERIFY(!QApplication::overrideCursor());

        QString row;
        tarvik::test::AnswerNextSearch("a", "Найти");
        tarvik::test::WhenModal([&row](QWidget* modal) {
            auto* hits = qobject_cast<tarvik::ui::SearchHitsWindow*>(modal);
            if (!hits) return false;
            row = hits->HitList()->model()->index(0, 0).data().toString();
            hits->reject();
            return true;
        });
        window.SearchAllBases();
        QCOMPARE(row, QString("Base c_wide — ") + QString(qsizetype(tarvik::kHitLineLength), 'a'));
        window.close();
    }

private:
    // Bases of one html item each, after the two above.
    static const std::vector<std::pair<std::string, std::string>>& DeepItems() {
        static const std::vector<std::pair<std::string, std::string>> items = [] {
            auto nested = [](const std::string& open, const std::string& close, int depth) {
                std::string item;
                for (int i = 0; i < depth; ++i) item += open;
                item += 'x';
                for (int i = 0; i < depth; ++i) item += close;
                return item;
            };
            return std::vector<std::pair<std::string, std::string>>{
                {"c_tables", nested("<table><tr><td>", "</td></tr></table>", 6000)},
                {"d_bold", nested("<b>", "</b>", 100'000)},
                {"e_div", nested("<div>", "</div>", 100'000)},
                {"f_list", nested("<ul>", "</ul>", 100'000)}};
        }();
        return items;
    }

    QString Shown(ReaderWindow& window) { return tarvik::test::ShownText(window.View()).trimmed(); }

    tarvik::test::TempDir dir;
    tarvik::BaseCatalogue catalogue;
};

TARVIK_WINDOW_TEST_MAIN(HostileBasesTest)
#include "hostile_bases_test.moc"
