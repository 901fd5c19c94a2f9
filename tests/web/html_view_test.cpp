/*
 * Tests HtmlView of the ReaderPages kind with pages given as strings. Such a page must reach no
 * network address, run no script, load nothing in its own place or in a frame, and still show
 * whole at large sizes. A loopback QTcpServer counts any connection a page or Navigate makes, and
 * text is read back through ShownText. Zoom levels are kept as given but shown at one of five
 * factors, clamped at both ends.
 */
#include "web/html_view.h"

#include <QApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include "support/window_test_support.h"

using tarvik::web::HtmlView;

class HtmlViewTest : public QObject {
    Q_OBJECT

private slots:
    // Pages come from base files: nothing in them reaches the network, runs, or navigates away.
    void readerPagesStayInside() {
        // A loopback server stands in for any remote site; each connection it accepts is counted
        // and closed at once.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
            }
        });
        const QString remote = QString("http://127.0.0.1:%1/").arg(server.serverPort());

        HtmlView view(HtmlView::Kind::ReaderPages);
        view.resize(400, 300);
        view.show();
        // An image, a style sheet and a frame all point at the server. The script would replace
        // the body, so seeing "kept" alone shows it did not run.
        const QString page = "<html><body>kept<img src=\"" + remote +
                             "pic.png\"><link rel=stylesheet href=\"" + remote +
                             "style.css\"><iframe src=\"" + remote +
                             "frame\"></iframe><script>document.body.innerHTML="
                             "'script ran'</script></html></body>";
        view.ShowHtml(page.toStdU16String());
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(&view).trimmed(), QString("kept"), 10000);

        // An explicit Navigate to the server must also leave the page as it is and open no
        // connection; 500 ms gives it time to try.
        view.Navigate(QUrl(remote + "away"));
        QTest::qWait(500);
        QCOMPARE(tarvik::test::ShownText(&view).trimmed(), QString("kept"));
        QCOMPARE(connections, 0);
    }

    void readerPagesNavigateNowhere_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("refresh at once") << "<meta http-equiv=\"refresh\" content=\"0\">";
        QTest::newRow("refresh to a page address")
            << "<meta http-equiv=\"refresh\" content=\"0; url=tarvik-page:page/1\">";
        QTest::newRow("a frame of the page scheme") << "<iframe src=\"tarvik-page:page/1\"></iframe>";
        // An empty src resolves to the page itself, so the frame would load the page again.
        QTest::newRow("a frame of itself") << "<iframe src=\"\"></iframe>";
        QTest::newRow("a link to a page address") << "<a href=\"tarvik-page:page/1\">link</a>";
    }

    // A page cannot load anything in its own place or in a frame: the view stays idle on it.
    void readerPagesNavigateNowhere() {
        // The page is wrapped after "kept", so the text starts with "kept" whatever the row adds.
        QFETCH(QString, page);
        HtmlView view(HtmlView::Kind::ReaderPages);
        view.show();
        view.ShowHtml((QString("<html><body>kept") + page + "</body></html>").toStdU16String());
        QTRY_VERIFY_WITH_TIMEOUT(tarvik::test::ShownText(&view).startsWith("kept"), 10000);
        // The spies are attached only after the page shows, so they count just the loads tried
        // afterwards.
        QSignalSpy started(view.view()->page(), &QWebEnginePage::loadStarted);
        QSignalSpy finished(view.view()->page(), &QWebEnginePage::loadFinished);
        // Clicks the link if the row has one; the script runs in the application's world, apart
        // from the page's own scripts.
        view.view()->page()->runJavaScript("var a = document.querySelector('a'); if (a) a.click();",
                                           QWebEngineScript::ApplicationWorld);
        QTest::qWait(1500);
        // The click's one refused attempt at most, never a loop of loads, and no new document.
        QVERIFY2(started.size() <= (page.startsWith("<a") ? 1 : 0),
                 qPrintable(QString::number(started.size())));
        // A page with a link may start at most one load, the refused click, and other rows may
        // start none. Any load that finishes must report failure.
        for (const QList<QVariant>& load : finished) QVERIFY(!load.first().toBool());
        QVERIFY(tarvik::test::ShownText(&view).startsWith("kept"));
        // A dot is appended to the result, so even an empty frame text marks that the callback
        // ran, and the wait below can end.
        QString framed;
        view.view()->page()->runJavaScript(
            "var f = document.querySelector('iframe'); f && f.contentDocument ? "
            "f.contentDocument.body.innerText : ''",
            QWebEngineScript::ApplicationWorld,
            [&](const QVariant& text) { framed = text.toString() + "."; });
        QTRY_VERIFY_WITH_TIMEOUT(!framed.isEmpty(), 5000);
        // The frame's document must not hold the page itself.
        QVERIFY2(!framed.contains("kept"), qPrintable(framed));
    }

    // Past about 2 MB inline HTML fails silently; the page scheme shows any size.
    void showsLargeDocumentsWhole() {
        HtmlView view(HtmlView::Kind::ReaderPages);
        view.show();
        // Repeating the 11-character "Ёлка-палка " until at least 1,500,000 UTF-16 units gives
        // 136,364 copies, or 1,500,004 units. At 20 UTF-8 bytes a copy that is about 2.7 MB, past
        // the inline limit.
        QString text;
        while (text.size() < 1'500'000) text += QString::fromUtf8("Ёлка-палка ");
        view.ShowHtml((QString("<html><body>") + text + "конец</html></body>").toStdU16String());
        QTRY_VERIFY_WITH_TIMEOUT(tarvik::test::ShownText(&view).endsWith(QString::fromUtf8("конец")), 20000);
        // The shown text must be the whole repeat plus the 5 letters of "конец", nothing cut.
        QCOMPARE(tarvik::test::ShownText(&view).size(), text.size() + 5);
    }

    void zoomLevelsMapToFiveSizes_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("factor");
        for (int level = 0; level < 5; ++level) {
            // Levels 0 to 4 each expect the factor at their own index.
            QTest::addRow("level %d", level) << level << HtmlView::kZoomFactors[level];
        }
        // Out-of-range levels keep their value but show at the nearest end: 9 at index 4, -3 at
        // index 0.
        QTest::newRow("above the largest") << 9 << HtmlView::kZoomFactors[4];
        QTest::newRow("below the smallest") << -3 << HtmlView::kZoomFactors[0];
    }

    // The level is kept as given and shown at the nearest size, also after a new page.
    void zoomLevelsMapToFiveSizes() {
        QFETCH(int, level);
        QFETCH(double, factor);
        HtmlView view(HtmlView::Kind::ReaderPages);
        view.show();
        // A new view starts at the default level before any is set.
        QCOMPARE(view.ZoomLevel(), HtmlView::kDefaultZoomLevel);
        view.SetZoomLevel(level);
        // The level reads back as given, even 9 or -3; only the shown factor is clamped, and it
        // must hold after a new page loads.
        QCOMPARE(view.ZoomLevel(), level);
        view.ShowHtml(u"<html><body>page</html></body>");
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(&view).trimmed(), QString("page"), 10000);
        QCOMPARE(view.view()->zoomFactor(), factor);
    }
};

TARVIK_WINDOW_TEST_MAIN(HtmlViewTest)
#include "html_view_test.moc"
