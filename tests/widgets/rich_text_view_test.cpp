/*
 * Tests RichTextView as a read-only page reader: what it refuses to load or open, how faithfully
 * it renders markup, how it colours day and night pages, and how it handles zoom, layout width,
 * deep nesting, keys, scrolling, large pages, accessibility and its context menu. The helpers at
 * the top build day and night pages, find pixels and drawn colours in grabbed images, and place
 * probes and links in viewport coordinates. Listener counts connections to a local server,
 * UrlCatcher takes every address handed to the desktop, and OpenMenu and Choose drive the context
 * menu. Most tests are data-driven: a _data slot adds rows and the test reads them with QFETCH.
 */
#include "widgets/rich_text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QHostAddress>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "widgets/night_colours.h"

using tarvik::widgets::RichTextView;

namespace {

// What a markup case must show at its probe text.
using Check = std::function<bool(const QTextCursor&)>;

// Pages of the reader's two kinds around body.
QString DayPage(const QString& body) { return "<html><body>" + body + "</html></body>"; }
// The body sets a black background and #00FF00 text, which the colour tests expect to see drawn as
// black and QColor(0, 255, 0).
QString NightPage(const QString& body) {
    return "<html><body bgcolor=\"black\" text=#00FF00>" + body + "</html></body>";
}

// ShowHtml takes the page as a UTF-16 standard string, so every test builds its page as a QString
// and passes it through here.
void Show(RichTextView& view, const QString& html) { view.ShowHtml(html.toStdU16String()); }

// Whether image holds a pixel of exactly colour: the core of a bold letter is drawn in its colour.
bool HasPixel(const QImage& image, const QColor& colour) {
    // Converting to RGB32 gives one QRgb per pixel whatever the grabbed format; only red, green
    // and blue are compared below, so alpha never decides a match.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        // The cast holds because an RGB32 scan line is an array of 32-bit QRgb values, one per
        // pixel.
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (qRed(line[x]) == colour.red() && qGreen(line[x]) == colour.green() &&
                qBlue(line[x]) == colour.blue())
                return true;
        }
    }
    // An empty image, or one with no pixel of that exact colour, gives false.
    return false;
}

// The middle of the first link's first two letters, in the viewport.
QPoint FirstLink(const RichTextView& view) {
    // Blocks and their fragments are walked in document order, so the first anchor fragment met is
    // the first link on the page.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (!fragment.fragment().charFormat().isAnchor()) continue;
            QTextCursor cursor(view.document());
            // One character past the fragment start puts the caret between its first and second
            // letters: a fragment at position 4 gives a caret at 5, whose rect centre lies inside
            // the link text rather than on its left edge.
            cursor.setPosition(fragment.fragment().position() + 1);
            return view.cursorRect(cursor).center();
        }
    }
    // A page without a link gives a null point; navigatesNowhere checks anchorAt at the point
    // before clicking, so that case fails there.
    return {};
}

// Counts the connections a local server gets.
class Listener {
public:
    Listener() {
        // No port is given, so the system picks a free one on the loopback address; Address reads
        // it back.
        server_.listen(QHostAddress::LocalHost);
        // One newConnection signal can stand for several waiting sockets, so the loop drains them
        // all and each one counts.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                // Each socket is closed at once: the view gets no reply, and only the count
                // matters.
                socket->close();
            }
        });
    }
    // The trailing slash lets tests append paths such as "pic.png", and navigatesNowhere
    // substitutes this for its "LISTENER/" placeholder because the port is known only at run time.
    QString Address() const { return QString("http://127.0.0.1:%1/").arg(server_.serverPort()); }

    // Connections arrive through the event loop, so tests let it run before comparing this to 0.
    int connections = 0;

private:
    // The lambda captures this, so the connection lives exactly as long as server_ does.
    QTcpServer server_;
};

// Takes every address the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the handler by method name, so Open must stay a slot with that exact
    // name taking a QUrl.
    explicit UrlCatcher(const QStringList& schemes) : schemes_(schemes) {
        for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Unsetting each scheme on destruction keeps the desktop from calling a deleted catcher in
    // later rows.
    ~UrlCatcher() override {
        for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
    }

    // Every address the desktop was asked to open, in call order; the tests expect it to stay
    // empty.
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }

private:
    // Kept so the destructor unregisters exactly the schemes registered.
    QStringList schemes_;
};

// Opens the view's menu at its middle and returns it, or null when none opens.
QMenu* OpenMenu(RichTextView& view) {
    // The event takes both the viewport position and the matching global position.
    const QPoint at = view.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    // sendEvent delivers the event at once, and the lookup that follows expects the menu to be
    // visible by the time it returns.
    QApplication::sendEvent(view.viewport(), &event);
    // Only children named "pageMenu" count, so the view must parent its menu to itself under that
    // name; a menu from an earlier opening can remain a hidden child, which is why visibility
    // decides.
    for (QMenu* menu : view.findChildren<QMenu*>("pageMenu")) {
        if (menu->isVisible()) return menu;
    }
    // Null when nothing opened, as before EnableContextMenu is called.
    return nullptr;
}

// Chooses the entry text of the view's menu.
void Choose(RichTextView& view, const QString& text) {
    QMenu* menu = OpenMenu(view);
    // QVERIFY returns from this helper on failure, not from the calling test, but the failure is
    // still recorded.
    QVERIFY(menu);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        // Texts keep their & mnemonic markers, so callers pass them with it; if two entries share
        // a text, the last one is chosen.
        if (action->text() == text) chosen = action;
    }
    QVERIFY(chosen);
    // A disabled entry fails the test instead of triggering nothing.
    QVERIFY(chosen->isEnabled());
    chosen->trigger();
    // Closing and then flushing DeferredDelete events destroys anything already scheduled for
    // deletion, so the next OpenMenu finds only current menus.
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The colours drawn in rect: the most frequent one, what the text there stands on, and the one
// that stands out from it most, the core of the letters.
struct Drawn {
    // The most frequent colour in the rect.
    QColor background;
    // The colour with the highest contrast against background; it stays an invalid QColor when the
    // rect holds no pixels.
    QColor text;
};

// Counts each colour in rect, then picks background by frequency and text by contrast against it.
Drawn DrawnColours(const QImage& image, const QRect& rect) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Both bounds are inclusive; OR-ing in 0xFF000000 forces alpha to opaque, so pixels that
        // differ only in alpha are counted as one colour.
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[rgb.pixel(x, y) | 0xFF000000];
    }
    Drawn drawn;
    int most = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        // The strict comparison keeps the first colour reached among equal counts, and hash order
        // decides which one that is.
        if (count.value() > most) {
            most = count.value();
            drawn.background = QColor(count.key());
        }
    }
    // Starting at 0 lets any positive ratio win, so some colour is always picked when the rect is
    // not empty.
    double best = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        const double contrast = tarvik::widgets::ContrastRatio(QColor(count.key()), drawn.background);
        if (contrast > best) {
            best = contrast;
            drawn.text = QColor(count.key());
        }
    }
    return drawn;
}

// Where the first probe on the page is drawn, in the viewport.
QRect ProbeRect(const RichTextView& view, const QString& probe) {
    // find selects the first match of probe; a null cursor gives an empty rect, over which
    // DrawnColours counts nothing.
    const QTextCursor found = view.document()->find(probe);
    if (found.isNull()) return {};
    QTextCursor start = found;
    // Collapsing copies of the match to its start and end gives caret rects at the probe's two
    // edges.
    start.setPosition(found.selectionStart());
    QTextCursor end = found;
    end.setPosition(found.selectionEnd());
    // The rect runs from the start caret's top to the end caret's bottom, so it fits a probe on
    // one line; trimming a pixel top and bottom keeps neighbouring lines' pixels out of the count.
    return QRect(view.cursorRect(start).topLeft(), view.cursorRect(end).bottomLeft()).adjusted(0, 1, 0, -1);
}

// Nested("<b>", "</b>", 2, "x") gives "<b><b>x</b></b>".
QString Nested(const QString& open, const QString& close, int depth, const QString& inside) {
    return open.repeated(depth) + inside + close.repeated(depth);
}

// The 200 extra lines make the page far taller than any view used here, so its vertical scroll bar
// shows.
QString LongPage(const QString& first) {
    QString lines = first;
    for (int line = 0; line < 200; ++line) lines += QString("<br>line %1").arg(line);
    return DayPage(lines);
}

}  // namespace

// Registering the std::function types lets them be data columns for addColumn and QFETCH.
Q_DECLARE_METATYPE(Check)
using DocumentCheck = std::function<bool(const QTextDocument&)>;
// Same registration for checks that inspect the whole document.
Q_DECLARE_METATYPE(DocumentCheck)

class RichTextViewTest : public QObject {
    Q_OBJECT

private slots:
    // Pages come from base files: nothing they name is fetched, from the network, the disk or
    // the page itself, and no image is drawn.
    void loadsNothing() {
        // The page names the local server in every way a page can fetch; any connection at all
        // fails the test.
        Listener server;
        const QString remote = server.Address();
        // The directory and the file in it stay until the end of the test.
        QTemporaryDir dir;
        // Pure red appears nowhere else on this page, so a red pixel in the grab means one of the
        // images was drawn.
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString local = dir.filePath("red.png");
        QVERIFY(red.save(local));
        // The same image encoded to PNG bytes in memory feeds the data: URL, a third way to name
        // it that needs no fetch.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");

        RichTextView view;
        view.resize(400, 300);
        view.show();
        // The spy exists before Show so no emission of loadFinished is missed.
        QSignalSpy loaded(&view, &RichTextView::loadFinished);
        // Remote names come as stylesheet links in head and body, @import, img, iframe, script,
        // table background and cell background-image; the local image comes as a file URL, a bare
        // path and a data URL.
        Show(view, "<html><head><link rel=stylesheet href=\"" + remote + "head.css\"></head><body>kept" +
                       "<img src=\"" + remote + "pic.png\"><link rel=stylesheet href=\"" + remote +
                       "style.css\"><style>@import url(" + remote + "import.css);</style>" +
                       "<iframe src=\"" + remote + "frame\"></iframe><script src=\"" + remote +
                       "script.js\"></script><table background=\"" + remote + "table.png\"><tr><td " +
                       "style=\"background-image: url(" + remote + "cell.png)\">.</td></tr></table>" +
                       "<table background=\"" + QUrl::fromLocalFile(local).toString() +
                       "\" width=60 height=60><tr><td>.</td></tr></table><img src=\"" +
                       QUrl::fromLocalFile(local).toString() + "\"><img src=\"" + local +
                       "\"><img src=\"data:image/png;base64," + QString::fromLatin1(png.toBase64()) +
                       "\">end</html></body>");
        // QSignalSpy::wait waits for an emission after it is called, so this passes only if
        // loadFinished comes through the event loop after Show returns.
        QVERIFY(loaded.wait());
        // The grab is taken as soon as the page reports loaded.
        const QImage shown = view.grab().toImage();
        // Running the event loop for 200 ms gives any attempted connection time to reach the
        // server before the count is read.
        QTest::qWait(200);
        QCOMPARE(server.connections, 0);
        // "kept" first and "end" last show that no element in between swallowed the rest of the
        // page.
        QVERIFY(view.toPlainText().startsWith("kept"));
        QVERIFY2(view.toPlainText().endsWith("end"), "the page is not shown whole");
        QVERIFY2(!HasPixel(shown, Qt::red), "an image was drawn");
    }

    // page is the markup that follows "kept"; link says whether the row has a link to click.
    void navigatesNowhere_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("link");
        // A refresh with no address would reload the page itself.
        QTest::newRow("refresh at once") << "<meta http-equiv=\"refresh\" content=\"0\">" << false;
        QTest::newRow("refresh to an address")
            << "<meta http-equiv=\"refresh\" content=\"0; url=LISTENER/away\">" << false;
        // An empty src names the page itself.
        QTest::newRow("a frame of itself") << "<iframe src=\"\"></iframe>" << false;
        QTest::newRow("a link to a server") << "<a href=\"LISTENER/away\">link</a>" << true;
        QTest::newRow("a relative link") << "<a href=\"page/1\">link</a>" << true;
        QTest::newRow("a script link")
            << "<a href=\"javascript:document.body.innerHTML='gone'\">link</a>" << true;
        QTest::newRow("a link to a file") << "<a href=\"file:///etc/hostname\">link</a>" << true;
        // The link targets an anchor on the same page.
        QTest::newRow("a link within the page") << "<a href=\"#end\">link</a><a name=\"end\">end</a>" << true;
    }

    // Nothing on a page replaces it or opens anything: a click on a link lands and goes nowhere.
    void navigatesNowhere() {
        QFETCH(QString, page);
        QFETCH(bool, link);
        Listener server;
        // The placeholder is swapped for the listener's real address.
        page.replace("LISTENER/", server.Address());
        // Every scheme the rows' links use is caught here, so a hand-off to the desktop is
        // recorded instead of opening a browser.
        UrlCatcher desktop({"http", "https", "file", "javascript"});
        RichTextView view;
        view.resize(400, 300);
        view.show();
        // Waiting for exposure lets layout finish, so cursorRect and the mouse click hit real
        // positions.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Show(view, DayPage("kept" + page));
        const QString text = view.toPlainText();
        QVERIFY(text.startsWith("kept"));
        QSignalSpy clicked(&view, &QTextBrowser::anchorClicked);
        if (link) {
            const QPoint at = FirstLink(view);
            // Guards against FirstLink returning a null point that hits no link.
            QVERIFY(!view.anchorAt(at).isEmpty());
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            // The click does land: anchorClicked is emitted exactly once.
            QCOMPARE(clicked.size(), 1);
        }
        QTest::qWait(200);
        // The source stays an empty QUrl: showing HTML sets none, and the click sets none either.
        QCOMPARE(view.source(), QUrl());
        // The plain text is unchanged, so neither a script link nor a jump to an anchor altered
        // the content.
        QCOMPARE(view.toPlainText(), text);
        QCOMPARE(server.connections, 0);
        QCOMPARE(desktop.opened, QList<QUrl>());
    }

    // A dropped link or text neither opens nor lands on the page.
    void refusesDrops() {
        RichTextView view;
        view.show();
        Show(view, DayPage("kept"));
        // Both the widget and its viewport must refuse drops.
        QVERIFY(!view.acceptDrops() && !view.viewport()->acceptDrops());
        QMimeData dropped;
        dropped.setUrls({QUrl("http://127.0.0.1:1/away")});
        dropped.setText("dropped");
        const QPoint at = view.viewport()->rect().center();
        // Sending the events straight to the viewport bypasses the acceptDrops check, so this
        // tests that the handlers themselves take nothing.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &enter);
        // The handler must leave the enter event not accepted.
        QVERIFY(!enter.isAccepted());
        // The drop is sent even though enter was refused, so the drop path is tested on its own.
        QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &drop);
        QCOMPARE(view.toPlainText(), QString("kept"));
        QCOMPARE(view.source(), QUrl());
    }

    // Each row's markup sits between "kept" and "end"; shown is the plain text a browser would
    // show.
    void showsWhatABrowserShows_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a script") << "<script>alert(1)</script>"
                                  << "keptend";
        QTest::newRow("a script with tags in it") << "<SCRIPT>var s = '</p>x<b>y</b>';</SCRIPT >"
                                                  << "keptend";
        // A script never closed hides all that follows, as in a browser, so only "kept" remains.
        QTest::newRow("a script never closed") << "<script>alert(1)"
                                               << "kept";
        QTest::newRow("a style") << "<style>p { color: red }</style>"
                                 << "keptend";
        QTest::newRow("a frame's contents") << "<iframe src=\"x\">framed</iframe>"
                                            << "keptend";
        QTest::newRow("contents for no embedding") << "<noembed>no</noembed><noframes>no</noframes>"
                                                   << "keptend";
        QTest::newRow("a title") << "<title>title</title>"
                                 << "keptend";
        // Tags inside a comment are not parsed; text after the comment is shown.
        QTest::newRow("tags in a comment") << "<!-- <script> <body bgcolor=red> -->shown"
                                           << "keptshownend";
        QTest::newRow("a style sheet's link") << "<link rel=stylesheet href=\"x.css\">"
                                              << "keptend";
        QTest::newRow("a head") << "<head><title>title</title></head>"
                                << "keptend";
        // A head never closed must not hide the body text after it.
        QTest::newRow("a head never closed") << "<HEAD>"
                                             << "keptend";
        QTest::newRow("a body within") << "<body>"
                                       << "keptend";
    }

    // The toolkit shows some elements' contents as text where a browser shows nothing, and hides
    // all that follows a few tags that a browser takes as empty or ignores.
    void showsWhatABrowserShows() {
        QFETCH(QString, markup);
        QFETCH(QString, shown);
        RichTextView view;
        Show(view, DayPage("kept" + markup + "end"));
        QCOMPARE(view.toPlainText(), shown);
    }

    void outermostFrameDecidesColours_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        // Thick bold strokes give core pixels drawn in exactly the text colour, which HasPixel
        // looks for.
        const QString words = "<b>ЖЖЖ</b>";
        // #00FF00 and lime both give this green.
        const QColor white(Qt::white), black(Qt::black), green(0, 255, 0);
        QTest::newRow("day") << DayPage(words) << white << black;
        QTest::newRow("night") << NightPage(words) << black << green;
        QTest::newRow("day around night") << DayPage(NightPage(words)) << white << black;
        QTest::newRow("night around day") << NightPage(DayPage(words)) << black << green;
        QTest::newRow("night around day around night")
            << NightPage(DayPage(NightPage(words))) << black << green;
        QTest::newRow("day around night around day") << DayPage(NightPage(DayPage(words))) << white << black;
        // A body tag inside the day page, after a CRLF, sets its own colours, but the outermost
        // frame is day, so white and black are expected.
        QTest::newRow("an item's own body colours")
            << DayPage("\r\n<body bgcolor=red text=yellow>" + words + "\r\n") << white << black;
        QTest::newRow("capitals and single quotes")
            << "<HTML><BODY BGCOLOR='black' TEXT='#00ff00'>" + words + "</HTML></BODY>" << black << green;
        // Colours given as bare hex digits, without #, are still read.
        QTest::newRow("bare hex digits")
            << "<html><body bgcolor=000000 text=00FF00>" + words << black << green;
        // Of two bgcolor attributes, the first counts.
        QTest::newRow("the first of two")
            << "<html><body bgcolor=black bgcolor=red text=lime>" + words << black << green;
        // A colour name that means nothing leaves the day colours.
        QTest::newRow("a colour that is none")
            << "<html><body bgcolor=\"nonsense\">" + words << white << black;
        // A body tag inside a comment is ignored.
        QTest::newRow("a body in a comment")
            << "<!-- <body bgcolor=black> -->" + DayPage(words) << white << black;
    }

    // Day and night switches wrap the page shown in one more frame, so a page holds frames
    // within frames: the outermost is the one seen. The colours come with the page, in the same
    // step: the first paint after ShowHtml shows them.
    void outermostFrameDecidesColours() {
        QFETCH(QString, page);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        RichTextView view;
        view.resize(300, 120);
        // The largest zoom draws big letters, giving many core pixels in the text colour.
        view.SetZoomLevel(4);
        view.show();
        // A blue and red page shown first means any of its colours left over after the next page
        // fails the test.
        Show(view, "<html><body bgcolor=blue text=red><b>ЖЖЖ</b></html></body>");
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Show(view, page);
        const QImage shown = view.grab().toImage();
        // A pixel 3 in from the bottom-right corner lies past the text and shows the page
        // background.
        QCOMPARE(shown.pixelColor(shown.width() - 3, shown.height() - 3), background);
        // The failure message names the colour expected.
        QVERIFY2(HasPixel(shown, text), qPrintable(text.name()));
    }

    void nightKeepsColoursReadable_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QColor>("own");
        QTest::addColumn<bool>("readsAtNight");
        const QString probe = "<b>ЖЖЖ</b>";
        // own is the colour the day page must draw; readsAtNight says whether the night page keeps
        // it unchanged.
        QTest::newRow("a link") << "<a href=\"x\">" + probe + "</a>" << QColor(0, 0, 255) << false;
        QTest::newRow("a font colour")
            << "<font color=navy>" + probe + "</font>" << QColor(0, 0, 128) << false;
        QTest::newRow("a style colour")
            << "<span style=\"color: #333333\">" + probe + "</span>" << QColor(0x33, 0x33, 0x33) << false;
        QTest::newRow("a pale colour")
            << "<font color=#dddddd>" + probe + "</font>" << QColor(0xdd, 0xdd, 0xdd) << true;
        QTest::newRow("a cell's colour") << "<table><tr><td bgcolor=#ffffcc>" + probe + "</td></tr></table>"
                                         << QColor(0xff, 0xff, 0xcc) << false;
        QTest::newRow("a cell's colour under a text colour")
            << "<table><tr><td bgcolor=white><font color=navy>" + probe + "</font></td></tr></table>"
            << QColor(0, 0, 128) << false;
        QTest::newRow("a table's colour") << "<table bgcolor=#eeeeee><tr><td>" + probe + "</td></tr></table>"
                                          << QColor(0xee, 0xee, 0xee) << false;
        QTest::newRow("a paragraph's colour")
            << "<p style=\"background-color: silver\">" + probe + "</p>" << QColor(0xc0, 0xc0, 0xc0) << false;
        // A span setting its own background and text colour; both count as what the text stands
        // on.
        QTest::newRow("a text's own background")
            << "<span style=\"background-color: #cccccc; color: #dddddd\">" + probe + "</span>"
            << QColor(0xcc, 0xcc, 0xcc) << false;
        QTest::newRow("a colour that reads")
            << "<font color=yellow>" + probe + "</font>" << QColor(Qt::yellow) << true;
        // The white cell turns dark at night, where yellow reads, so yellow is kept.
        QTest::newRow("a colour that reads on a cell that does not")
            << "<table><tr><td bgcolor=white><font color=yellow>" + probe + "</font></td></tr></table>"
            << QColor(Qt::yellow) << true;
    }

    // At night whatever colour an item sets is drawn at WCAG AA's contrast with what it stands on,
    // on a background that stays dark; a text colour that reads there is kept. The day page shows
    // every colour as the item gives it.
    void nightKeepsColoursReadable() {
        QFETCH(QString, markup);
        QFETCH(QColor, own);
        QFETCH(bool, readsAtNight);
        RichTextView view;
        view.resize(400, 200);
        view.SetZoomLevel(4);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Show(view, DayPage(markup));
        // The day page must draw the item's colour exactly as given.
        QVERIFY2(HasPixel(view.viewport()->grab().toImage(), own), "the day page changed");

        Show(view, NightPage(markup));
        const QImage night = view.viewport()->grab().toImage();
        // ProbeRect is in viewport coordinates, so the viewport is grabbed, not the view with its
        // frame.
        const Drawn drawn = DrawnColours(night, ProbeRect(view, "ЖЖЖ"));
        // 4.5:1 is the WCAG AA ratio for normal text.
        const double contrast = tarvik::widgets::ContrastRatio(drawn.text, drawn.background);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(
                     QString("%1 on %2: %3").arg(drawn.text.name(), drawn.background.name()).arg(contrast)));
        // The background the probe stands on must stay dark.
        QVERIFY2(tarvik::widgets::IsDark(drawn.background), qPrintable(drawn.background.name()));
        // Only rows marked as readable at night must keep their exact colour.
        if (readsAtNight) QCOMPARE(drawn.text, own);
    }

    // A page that sets no text colour on a dark background set for it, and the selection at
    // night, read too.
    void nightTextAndSelectionRead() {
        RichTextView view;
        view.resize(400, 200);
        view.SetZoomLevel(4);
        // A day page that sets no colours, on a black background set for it, needs its text colour
        // chosen to read.
        view.SetBackground(Qt::black);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Show(view, DayPage("<b>ЖЖЖ</b> <b>ЖЖЖ</b>"));
        Drawn drawn = DrawnColours(view.viewport()->grab().toImage(), ProbeRect(view, "ЖЖЖ"));
        QCOMPARE(drawn.background, QColor(Qt::black));
        QVERIFY(tarvik::widgets::ContrastRatio(drawn.text, drawn.background) >= 4.5);

        Show(view, NightPage("<b>ЖЖЖ</b> <b>ЖЖЖ</b>"));
        // Selecting the first probe means ProbeRect, which also finds the first, covers the
        // selection.
        view.setTextCursor(view.document()->find("ЖЖЖ"));
        drawn = DrawnColours(view.viewport()->grab().toImage(), ProbeRect(view, "ЖЖЖ"));
        // The selection highlight must differ from the black page.
        QVERIFY2(drawn.background != QColor(Qt::black), "the selection does not show");
        QVERIFY2(tarvik::widgets::ContrastRatio(drawn.text, drawn.background) >= 4.5,
                 qPrintable(drawn.text.name() + " on " + drawn.background.name()));
    }

    // A long page's scroll bar is dark at night, its handle standing out at the contrast WCAG AA
    // asks of controls (3:1); the day's is light.
    void nightScrollBarsAreDark() {
        // A new view per mode keeps the day run's state out of the night run.
        for (const bool night : {false, true}) {
            RichTextView view;
            view.resize(300, 200);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            Show(view, night ? NightPage(LongPage("first")) : LongPage("first"));
            QScrollBar* bar = view.verticalScrollBar();
            QVERIFY(bar->isVisible());
            const QImage shown = bar->grab().toImage();
            // Over the whole bar, the most frequent colour is its groove, and the highest-contrast
            // colour is what stands out from it.
            const Drawn drawn = DrawnColours(shown, shown.rect());
            QCOMPARE(tarvik::widgets::IsDark(drawn.background), night);
            // 3:1 is the WCAG AA ratio for controls.
            if (night) QVERIFY(tarvik::widgets::ContrastRatio(drawn.text, drawn.background) >= 3);
        }
    }

    void linesKeepToAReadableWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("level");
        // width is the view's width in pixels; level is the zoom level.
        QTest::newRow("narrow") << 400 << tarvik::widgets::kDefaultZoomLevel;
        QTest::newRow("full screen") << 1280 << tarvik::widgets::kDefaultZoomLevel;
        QTest::newRow("wide") << 1920 << tarvik::widgets::kDefaultZoomLevel;
        QTest::newRow("wide, largest text") << 1920 << 4;
    }

    // The text of a wide view keeps to 45 em, centred; a narrow one keeps the page's margin.
    void linesKeepToAReadableWidth() {
        QFETCH(int, width);
        QFETCH(int, level);
        RichTextView view;
        view.resize(width, 300);
        view.SetZoomLevel(level);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Sixty repeats of a sentence fill many lines, so the text reaches the column's right
        // edge.
        Show(view, DayPage(QString("Тише едешь — дальше будешь. ").repeated(60)));
        const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // left starts past the image and right before it, so the first non-white pixel sets both;
        // with no ink, right - left is negative and the width checks fail.
        int left = shown.width();
        int right = -1;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // The day page is white, so any other pixel counts as ink.
                if (shown.pixel(x, y) == qRgb(255, 255, 255)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // The default font's pixel size, with the zoom applied, is the em.
        const int em = QFontInfo(view.document()->defaultFont()).pixelSize();
        const QString where = QString("%1 to %2, em %3").arg(left).arg(right).arg(em);
        QVERIFY2(right - left <= 45 * em, qPrintable(where));
        // Lines end ragged on the right; they start on the column's left edge.
        const int margin = qRound(view.document()->documentMargin());
        // For width 1920 and a 16 px em, the column is min(720, 1920 - 2 × margin) = 720, so text
        // must start within 16 px of (1920 - 720) / 2 = 600.
        const int column = std::min(45 * em, shown.width() - 2 * margin);
        QVERIFY2(std::abs(left - (shown.width() - column) / 2) <= em, qPrintable(where));
        // Lines may end up to 8 em short of the column's edge, but no more.
        QVERIFY2(right - left > column - 8 * em, qPrintable(where));
    }

    void deepMarkupShowsFlat_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<DocumentCheck>("check");
        // Builds a check that compares the document's whitespace-simplified plain text with shown.
        auto text = [](const QString& shown) {
            return DocumentCheck([shown](const QTextDocument& document) {
                return document.toPlainText().simplified() == shown;
            });
        };
        QTest::newRow("tables 6 000 deep")
            << Nested("<table><tr><td>", "</td></tr></table>", 6000, "x") << text("x");
        // After flattening, the letter must still be bold.
        QTest::newRow("100 000 bold")
            << Nested("<b>", "</b>", 100'000, "x") << DocumentCheck([](const QTextDocument& document) {
                   const QTextCursor found = document.find("x");
                   return !found.isNull() && found.charFormat().fontWeight() >= QFont::Bold;
               });
        QTest::newRow("100 000 divisions") << Nested("<div>", "</div>", 100'000, "x") << text("x");
        QTest::newRow("100 000 lists") << Nested("<ul>", "</ul>", 100'000, "x") << text("x");
        // Lists opened 100 000 times and never closed.
        QTest::newRow("100 000 lists never closed") << QString("<ul>").repeated(100'000) + "x" << text("x");
        QTest::newRow("60 000 line breaks")
            << QString("a<br>").repeated(60'000) << DocumentCheck([](const QTextDocument& document) {
                   return document.toPlainText().count('a') == 60'000;
               });
        // Cells of tables too deep run on, a space apart.
        QTest::newRow("cells of a table too deep")
            << Nested("<table><tr><td>", "</td></tr></table>", 3, "a</td><td>b")
            << DocumentCheck([](const QTextDocument& document) {
                   return document.toPlainText().simplified() == "a b";
               });
        // Markup as pages hold it keeps its shape: elements that end where the next of their kind
        // starts do not count as nested.
        QTest::newRow("300 paragraphs never closed")
            << QString("<p>абзац").repeated(300)
            << DocumentCheck([](const QTextDocument& document) { return document.blockCount() >= 300; });
        QTest::newRow("a list of 300 items never closed")
            << "<ul>" + QString("<li><b>пункт</b>").repeated(300) + "</ul>"
            << DocumentCheck([](const QTextDocument& document) {
                   // Searching backward from the end finds the last item; a count of 300 means all
                   // items joined one list, and it is still bold.
                   const QTextCursor last =
                       document.find("пункт", document.characterCount(), QTextDocument::FindBackward);
                   return last.currentList() && last.currentList()->count() == 300 &&
                          last.charFormat().fontWeight() >= QFont::Bold;
               });
        // Two levels of tables are kept as they are: the inner table's parent frame is a table.
        QTest::newRow("a table in a table")
            << Nested("<table border=1><tr><td>", "</td></tr></table>", 2, "<i>x</i>")
            << DocumentCheck([](const QTextDocument& document) {
                   const QTextCursor found = document.find("x");
                   return found.currentTable() &&
                          qobject_cast<QTextTable*>(found.currentTable()->parentFrame()) &&
                          found.charFormat().fontItalic();
               });
        // Each table around a text lays it out twice over: pages' worth of it in a table within a
        // table would hold the window for seconds.
        QTest::newRow("a table in a table before a long text")
            << Nested("<table border=1><tr><td>", "</td></tr></table>", 2, "x") +
                   QString("слово ").repeated(6000)
            << DocumentCheck([](const QTextDocument& document) {
                   const QTextCursor found = document.find("x");
                   return found.currentTable() &&
                          !qobject_cast<QTextTable*>(found.currentTable()->parentFrame());
               });
    }

    // The toolkit's layout recurses once per nested element and its parser slows more than in step
    // with the depth: a page shows, flat where it nests too deep, instead of taking the window down.
    void deepMarkupShowsFlat() {
        QFETCH(QString, markup);
        QFETCH(DocumentCheck, check);
        RichTextView view;
        view.resize(400, 300);
        view.show();
        Show(view, DayPage(markup));
        // Grabbing forces layout and painting, where deep recursion would run.
        view.viewport()->grab();
        // The failure message shows the first 200 characters of the text.
        QVERIFY2(check(*view.document()), qPrintable(view.toPlainText().left(200)));
    }

    // The colour set shows behind pages that name none; a page's own wins.
    void backgroundShowsBehindPagesWithoutColours() {
        RichTextView view;
        view.resize(200, 100);
        view.show();
        view.SetBackground(Qt::black);
        Show(view, DayPage("day"));
        QImage shown = view.grab().toImage();
        // A pixel 3 px in from the bottom-left corner lies below the text.
        QCOMPARE(shown.pixelColor(3, shown.height() - 3), QColor(Qt::black));
        Show(view, "<html><body bgcolor=navy>night</html></body>");
        shown = view.grab().toImage();
        // navy and Qt::darkBlue are both (0, 0, 128).
        QCOMPARE(shown.pixelColor(3, shown.height() - 3), QColor(Qt::darkBlue));
    }

    void zoomLevelsMapToFiveSizes_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("factor");
        // One row per level, 0 to 4, each expecting its entry in kZoomFactors.
        for (int level = 0; level < 5; ++level) {
            QTest::addRow("level %d", level) << level << tarvik::widgets::kZoomFactors[level];
        }
        // Levels outside the range show at the nearest end of it.
        QTest::newRow("above the largest") << 9 << tarvik::widgets::kZoomFactors[4];
        QTest::newRow("below the smallest") << -3 << tarvik::widgets::kZoomFactors[0];
    }

    // The level is kept as given and shown at the nearest size, also after a new page.
    void zoomLevelsMapToFiveSizes() {
        QFETCH(int, level);
        QFETCH(double, factor);
        RichTextView view;
        // Before any call the view has the default level and the base point size.
        QCOMPARE(view.ZoomLevel(), tarvik::widgets::kDefaultZoomLevel);
        QCOMPARE(view.document()->defaultFont().pointSizeF(), RichTextView::kBasePointSize);
        Show(view, DayPage("before"));
        view.SetZoomLevel(level);
        // The level reads back as given, 9 or -3, even though the size shown is clamped.
        QCOMPARE(view.ZoomLevel(), level);
        QCOMPARE(view.document()->defaultFont().pointSizeF(), RichTextView::kBasePointSize * factor);
        // A new page keeps the zoom in force.
        Show(view, DayPage("after"));
        QCOMPARE(view.document()->defaultFont().pointSizeF(), RichTextView::kBasePointSize * factor);
    }

    void relativeSizesFollowTheZoom_data() {
        QTest::addColumn<QString>("markup");
        QTest::newRow("plain") << "Жж";
        QTest::newRow("font size 7") << "<font size=7>Жж</font>";
        QTest::newRow("font size +1") << "<font size=+1>Жж</font>";
        QTest::newRow("heading 1") << "<h1>Жж</h1>";
        QTest::newRow("heading 3") << "<h3 align=center>Жж</h3>";
    }

    // Sizes given relative to the text grow with the zoom as the text does.
    void relativeSizesFollowTheZoom() {
        QFETCH(QString, markup);
        RichTextView view;
        Show(view, DayPage(markup));
        // The zoom is changed after the page is shown, so it must resize text already laid out.
        view.SetZoomLevel(0);
        const qreal smallest = view.document()->size().height();
        view.SetZoomLevel(4);
        const qreal largest = view.document()->size().height();
        // The 0.85 margin lets the page's height grow a little less than the text, since not all
        // of it scales with the zoom.
        const double ratio = tarvik::widgets::kZoomFactors[4] / tarvik::widgets::kZoomFactors[0];
        QVERIFY2(largest > smallest * ratio * 0.85,
                 qPrintable(QString("%1 then %2").arg(smallest).arg(largest)));
    }

    void markupRenders_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<Check>("check");
        // body is the markup, probe the text whose format is checked, and check the test on a
        // cursor over it.
        QTest::newRow("bold") << "<b>жирный</b>"
                              << "жирный" << Check([](const QTextCursor& at) {
                                     return at.charFormat().fontWeight() >= QFont::Bold;
                                 });
        QTest::newRow("italic") << "a <i>курсив</i>"
                                << "курсив"
                                << Check([](const QTextCursor& at) { return at.charFormat().fontItalic(); });
        QTest::newRow("centre") << "<center>© 2009<br>сайт</center>"
                                << "сайт" << Check([](const QTextCursor& at) {
                                       return at.blockFormat().alignment().testFlag(Qt::AlignHCenter);
                                   });
        QTest::newRow("heading") << "<h3 align=center>Бэкап</h3>Текст"
                                 << "Бэкап" << Check([](const QTextCursor& at) {
                                        return at.blockFormat().headingLevel() == 3 &&
                                               at.blockFormat().alignment().testFlag(Qt::AlignHCenter) &&
                                               at.charFormat().fontWeight() >= QFont::Bold;
                                    });
        // Six rows, h1 to h6, each expecting its heading level.
        for (int level = 1; level <= 6; ++level) {
            const QString tag = QString("h%1").arg(level);
            QTest::addRow("heading %d", level)
                << "<" + tag + ">Заголовок</" + tag + ">"
                << "Заголовок"
                << Check([level](const QTextCursor& at) { return at.blockFormat().headingLevel() == level; });
        }
        QTest::newRow("font colour") << "<font color=red>красный</font>"
                                     << "красный" << Check([](const QTextCursor& at) {
                                            return at.charFormat().foreground().color() == QColor(Qt::red);
                                        });
        QTest::newRow("font size")
            << "<font size=5>крупно</font>"
            << "крупно" << Check([](const QTextCursor& at) {
                   // size=5 must become a positive size adjustment relative to the text, not a
                   // fixed size.
                   return at.charFormat().property(QTextFormat::FontSizeAdjustment).toInt() > 0;
               });
        QTest::newRow("line break") << "первая<br>вторая"
                                    << "вторая" << Check([](const QTextCursor& at) {
                                           // A line break stays within its block as U+2028, so
                                           // both lines share one block's text.
                                           return at.block().text() == QString("первая\u2028вторая");
                                       });
        QTest::newRow("paragraph") << "до<p>абзац</p>после"
                                   << "абзац" << Check([](const QTextCursor& at) {
                                          return at.block().text() == "абзац";
                                      });
        QTest::newRow("list") << "<ul><li>В базе 18 фраз.</li><li>второй</li></ul>"
                              << "В базе" << Check([](const QTextCursor& at) {
                                     return at.currentList() && at.currentList()->count() == 2 &&
                                            at.currentList()->format().style() == QTextListFormat::ListDisc;
                                 });
        QTest::newRow("numbered list") << "<ol><li>один</li></ol>"
                                       << "один" << Check([](const QTextCursor& at) {
                                              return at.currentList() && at.currentList()->format().style() ==
                                                                             QTextListFormat::ListDecimal;
                                          });
        QTest::newRow("table") << "<table border=1><tr><td>а</td><td>ячейка</td></tr></table>"
                               << "ячейка" << Check([](const QTextCursor& at) {
                                      return at.currentTable() && at.currentTable()->columns() == 2;
                                  });
        QTest::newRow("entities") << "&laquo;ёлка&raquo;&nbsp;&amp;&lt;тег&gt;&mdash;"
                                  << "«ёлка»" << Check([](const QTextCursor& at) {
                                         // Named entities are decoded; &nbsp; becomes U+00A0.
                                         return at.block().text() == QString("«ёлка»\u00a0&<тег>—");
                                     });
        QTest::newRow("a link") << "<a href=\"x\">ссылка</a>"
                                << "ссылка" << Check([](const QTextCursor& at) {
                                       return at.charFormat().isAnchor() &&
                                              at.charFormat().anchorHref() == "x";
                                   });
    }

    // What html items, the description page and the About page use shows as a browser shows it.
    void markupRenders() {
        QFETCH(QString, body);
        QFETCH(QString, probe);
        QFETCH(Check, check);
        RichTextView view;
        Show(view, DayPage(body));
        // find selects the probe; charFormat reads the character before the cursor, the probe's
        // last.
        const QTextCursor found = view.document()->find(probe);
        QVERIFY2(!found.isNull(), qPrintable(view.toPlainText()));
        QVERIFY(check(found));
    }

    void keysGoToTheWindowFirst_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("outcome");
        // Each of these keys is bound to a window shortcut below, so each must reach it.
        for (const int key :
             {Qt::Key_Right, Qt::Key_Left, Qt::Key_Space, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Escape}) {
            QTest::addRow("%s", qPrintable(QKeySequence(key).toString()))
                << key << int(Qt::NoModifier) << "shortcut";
        }
        // The reader copies the whole page when nothing is selected.
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "shortcut";
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << "scrolls";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "leaves";
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "leaves";
    }

    // The reader turns pages with its own shortcuts: the view gives way to them, scrolls with the
    // keys no shortcut takes, and Tab leaves it whatever links the page holds.
    void keysGoToTheWindowFirst() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, outcome);
        QWidget window;
        // The layout reparents the view and the button to the window, which deletes them.
        auto* layout = new QVBoxLayout(&window);
        auto* view = new RichTextView;
        auto* button = new QPushButton("Меню");
        layout->addWidget(view);
        layout->addWidget(button);
        int taken = 0;
        for (const QKeySequence& shortcut :
             {QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Space),
              QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Escape),
              QKeySequence(QKeySequence::Copy)}) {
            // Each shortcut belongs to the window; taken counts activations across all of them.
            connect(new QShortcut(shortcut, &window), &QShortcut::activated, [&taken] { ++taken; });
        }
        window.resize(300, 200);
        window.show();
        // Shortcuts fire only in the active window, so the test waits for activation.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A long page with two links: the view has room to scroll, and Tab would have links to
        // move between.
        view->ShowHtml(LongPage("<a href=\"x\">link</a> <a href=\"y\">link</a>").toStdU16String());
        view->setFocus();
        QVERIFY(view->hasFocus());
        // The key goes to the focused view; shortcuts get it first only if the view gives way to
        // them.
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(taken, outcome == "shortcut" ? 1 : 0);
        // Only Down scrolls the page.
        QCOMPARE(view->verticalScrollBar()->value() > 0, outcome == "scrolls");
        // Tab and Shift+Tab must move focus on to the button.
        QCOMPARE(button->hasFocus(), outcome == "leaves");
    }

    // The wheel scrolls a long page; the next page starts at its top.
    void longPagesScrollAndTheNextStartsAtTheTop() {
        RichTextView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Show(view, LongPage("first"));
        const QPointF at = view.viewport()->rect().center();
        // An angle delta of -120 is one notch of the wheel downwards.
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        QVERIFY(view.verticalScrollBar()->value() > 0);
        Show(view, LongPage("second"));
        // The new page starts at the top, scroll value 0.
        QCOMPARE(view.verticalScrollBar()->value(), 0);
    }

    // Past about 2 MB a browser engine takes no inline document; here any size shows whole, and
    // the page before goes.
    void showsLargeDocumentsWhole() {
        RichTextView view;
        view.show();
        QString text;
        while (text.size() < 1'500'000) text += QString::fromUtf8("Ёлка-палка ");
        Show(view, DayPage("before"));
        // The QPointer becomes null when the document is deleted, so the last check requires the
        // page before to be destroyed.
        const QPointer<QTextDocument> before = view.document();
        Show(view, DayPage(text + "конец"));
        // The body holds only the text and "конец" (5 letters), so the plain text's length is
        // exact.
        QCOMPARE(view.toPlainText().size(), text.size() + 5);
        QVERIFY(view.toPlainText().endsWith(QString::fromUtf8("конец")));
        QVERIFY(!before);
    }

    // Callers that wait for the page, as they waited for the browser engine, hear of each.
    void eachPageReportsItsLoad() {
        RichTextView view;
        QSignalSpy loaded(&view, &RichTextView::loadFinished);
        Show(view, DayPage("one"));
        Show(view, DayPage("two"));
        // QTRY_COMPARE runs the event loop until both loads are reported, whether they come at
        // once or queued.
        QTRY_COMPARE(loaded.size(), 2);
        // The first argument of each emission is the load's success flag.
        for (const QList<QVariant>& load : loaded) QVERIFY(load.first().toBool());
    }

    // Screen readers get the page's name and its text.
    void screenReadersReadThePage() {
        RichTextView view;
        view.show();
        Show(view, DayPage("<b>Начальник:</b> Почему отчёт до сих пор не готов?"));
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(page);
        // The accessible name is the fixed "Страница".
        QCOMPARE(page->text(QAccessible::Name), QString("Страница"));
        QAccessibleTextInterface* text = page->textInterface();
        QVERIFY(text);
        // The bold tags leave no trace in the text the screen reader gets.
        QCOMPARE(text->text(0, text->characterCount()),
                 QString("Начальник: Почему отчёт до сих пор не готов?"));
    }

    // The menu comes when enabled. Copying with nothing selected copies the page as the window's
    // own copy command does; with a selection, the selection.
    void contextMenuCopiesTheSelectionOrThePage() {
        RichTextView view;
        view.resize(300, 200);
        view.show();
        Show(view, DayPage("Без труда не выловишь и рыбку из пруда."));
        // Without EnableContextMenu no menu opens.
        QVERIFY(!OpenMenu(view));

        view.EnableContextMenu();
        QMenu* menu = OpenMenu(view);
        QVERIFY(menu);
        QStringList entries;
        for (QAction* action : menu->actions()) entries << action->text();
        // Exactly two entries, in this order, mnemonics included.
        QCOMPARE(entries, QStringList({"&Копировать", "Выделить &всё"}));
        // Closed so that Choose opens the menu afresh.
        menu->close();
        // Without a copier of its own, the page copies the text it shows.
        Choose(view, "&Копировать");
        // With nothing selected and no copier set, the page's plain text goes to the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), view.toPlainText());

        int pageCopies = 0;
        view.SetPageCopier([&pageCopies] { ++pageCopies; });
        // Setting "before" shows whether the copier left the clipboard alone.
        QGuiApplication::clipboard()->setText("before");
        Choose(view, "&Копировать");
        QCOMPARE(pageCopies, 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

        // With a selection, Copy copies it and the copier is not called: its count stays at 1.
        view.setTextCursor(view.document()->find("рыбку"));
        Choose(view, "&Копировать");
        QCOMPARE(pageCopies, 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("рыбку"));

        // Select all selects exactly the page's plain text.
        Choose(view, "Выделить &всё");
        QCOMPARE(view.textCursor().selectedText(), view.toPlainText());
    }
};

// QTEST_MAIN creates the widget application and runs every private slot; the moc include is needed
// for the Q_OBJECT classes in this file.
QTEST_MAIN(RichTextViewTest)
#include "rich_text_view_test.moc"
