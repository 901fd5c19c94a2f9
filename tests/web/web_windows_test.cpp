#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "support/fixtures.h"
#include "support/window_test_support.h"
#include "ui/about_window.h"
#include "ui/catalogue_window.h"
#include "ui/qt_platform.h"
#include "web/browser_view.h"
#include "web/online_window.h"
#include "web/update_window.h"
#include "web/web_program.h"
#include "widgets/rich_text_view.h"
#include "widgets/web_window_request.h"

using tarvik::ui::AboutWindow;
using tarvik::web::BrowserView;
using tarvik::web::OnlineWindow;
using tarvik::web::UpdateWindow;
using tarvik::widgets::RichTextView;
using tarvik::widgets::WebWindow;

namespace {

// The product's web site on 127.0.0.1, for one test. It writes down the request line of every
// request and answers it with the page set for its path or else one that names the request's
// target, or, while holding, keeps it open without an answer until Answer.
class TestSite final : public QObject {
public:
    // Every accepted socket routes its reads to Read and is deleted once disconnected. The server
    // listens on a loopback port the system picks, and Start returns false if listening fails.
    bool Start() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                // Sockets are deleted on disconnect, so Held keeps them through a QPointer that
                // turns null once the browser has closed the connection.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return server_.listen(QHostAddress::LocalHost);
    }

    // Uses the port the server was given. Address is the same as a string, the form the windows
    // show.
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    QString Address() const { return Url().toString(); }

    // Answers every request held so far.
    void Answer() {
        // held_ is swapped out first, so it is empty afterwards; sockets already deleted are
        // skipped.
        for (const Held& held : std::exchange(held_, {})) {
            if (held.socket) Reply(held.socket, held.target);
        }
    }

    // Held requests whose connection the browser has not closed.
    int OpenHeld() const {
        // Counts held requests whose socket still exists and is connected; a load the browser
        // stops or drops no longer counts.
        return static_cast<int>(std::count_if(held_.begin(), held_.end(), [](const Held& held) {
            return held.socket && held.socket->state() == QAbstractSocket::ConnectedState;
        }));
    }

    // Request lines in arrival order, such as "GET /online/ HTTP/1.1".
    QStringList requests;
    // A body to send for a request target; a target not listed gets the default page that names
    // it.
    QHash<QString, QString> pages;
    // While true, requests are held instead of answered.
    bool holding = false;

private:
    // A request waiting for Answer: its socket, if still alive, and the target to reply for.
    struct Held {
        QPointer<QTcpSocket> socket;
        QString target;
    };

    // Gathers bytes per socket until a blank line ends the headers, then records the first line.
    // The target is that line's second field: "GET /online/ HTTP/1.1" gives "/online/".
    void Read(QTcpSocket* socket) {
        QByteArray& head = heads_[socket];
        head += socket->readAll();
        // A head past 16384 bytes without an end is dropped and its connection aborted.
        if (head.size() > 16 * 1024) {
            heads_.remove(socket);
            socket->abort();
            return;
        }
        if (!head.contains("\r\n\r\n")) return;
        const QString line = QString::fromLatin1(head.left(head.indexOf("\r\n")));
        heads_.remove(socket);
        requests << line;
        const QString target = line.section(' ', 1, 1);
        if (holding) {
            held_.append({socket, target});
        } else {
            Reply(socket, target);
        }
    }

    // Content-Length counts the UTF-8 bytes of the body, not its characters. The connection is
    // closed after each reply, so every load is a new connection.
    void Reply(QTcpSocket* socket, const QString& target) {
        const QByteArray body =
            pages.value(target, "<html><body>Ответ сайта: " + target.toHtmlEscaped() + "</body></html>")
                .toUtf8();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> heads_;
    QList<Held> held_;
};

// The processes this one started whose name is name.
QList<pid_t> ChildrenNamed(const QString& name) {
    // Walks the numeric entries of /proc and reads each process's stat line, keeping those with
    // the given name whose parent is this process.
    QList<pid_t> children;
    for (const QString& entry : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (name) state ppid ...
        const QString line = QString::fromUtf8(stat.readAll());
        // The name sits in parentheses and may hold spaces, so the last ')' marks its end. In "123
        // (tarvik-web) S 456 …", mid(close + 2) is "S 456 …", and field 1 of that, 456, is the
        // parent pid.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1) != name) continue;
        if (line.mid(close + 2).section(' ', 1, 1).toInt() == getpid()) children << entry.toInt();
    }
    return children;
}

// An address where nothing answers: a port that was free a moment ago.
QUrl NoSite() {
    // The probe is destroyed on return, so the port it got is left with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
}

// "about" and "update" pick their windows, and any other kind gives the Online window.
std::unique_ptr<QDialog> MakeWindow(const QString& kind, const QUrl& site) {
    if (kind == "about") return std::make_unique<AboutWindow>(site);
    if (kind == "update") return std::make_unique<UpdateWindow>(site, tarvik::widgets::OurUpdateCheck());
    return std::make_unique<OnlineWindow>(site);
}

// The page view of a window: the About window's rich text, or a web window's browser.
QWidget* ViewOf(QWidget* window) {
    // The About window shows rich text, which is looked for first; the web windows have a
    // BrowserView instead.
    if (auto* page = window->findChild<RichTextView*>()) return page;
    return window->findChild<BrowserView*>();
}
BrowserView* BrowserOf(QWidget* window) { return window->findChild<BrowserView*>(); }

// The text the page view of window shows now.
QString TextOf(QWidget* window) {
    if (auto* page = window->findChild<RichTextView*>()) return tarvik::test::ShownText(page);
    return tarvik::test::ShownText(BrowserOf(window));
}
QPushButton* Key(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }

// Searches depth-first through submenus and returns the first entry whose text matches exactly,
// including any '&', or null if none does.
QAction* FindAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu()) {
            if (QAction* inner = FindAction(action->menu(), text)) return inner;
        }
    }
    return nullptr;
}

// The notice the Update window shows until the site answers, ending with the site's address.
QString UpdateNotice(const QString& site) {
    return "Сейчас будет произведена попытка подключиться к интернету и проверить обновления...\n"
           "В случае успешного подключения тут отобразится информация о версии.\n\n"
           "Также проверить наличие новой версии можно вручную на сайте " +
           site + ".";
}

const QString kOnlineNotice =
    "Сейчас будет произведена попытка подключиться к интернету...\n"
    "Если загрузка не происходит, проверьте настройки соединения.";
// The version's digits as the check page takes them: "084" for 0.84.
const QString kVersionDigits = QString(TARVIK_VERSION).remove('.');
// The check page carries id, base and app in this order; with a version of 0.84 the app value
// would be 084.
const QString kCheckPage = "/check.php?id=desktop&base=20090324&app=" + kVersionDigits;
const QString kCheckRequest = "GET " + kCheckPage + " HTTP/1.1";
const QString kStartRequest = "GET /online/ HTTP/1.1";

}  // namespace

class WebWindowsTest : public QObject, private tarvik::test::WindowSession {
    Q_OBJECT

private slots:
    // Runs before each test function, so requests, pages and held connections never carry over
    // between tests.
    void init() {
        site = std::make_unique<TestSite>();
        QVERIFY(site->Start());
    }

    void theWindowsAsBuilt_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("about") << "about"
                               << "О программе"
                               << "Ok"
                               << "";
        QTest::newRow("update") << "update"
                                << "Обновление"
                                << "Ok"
                                << "";
        QTest::newRow("online") << "online"
                                << "Тарвик.онлайн"
                                << "Меню"
                                << "Стоп";
    }

    void theWindowsAsBuilt() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, left);
        QFETCH(QString, right);
        // Holding keeps every load pending, so the windows are checked as they first appear.
        site->holding = true;
        const std::unique_ptr<QDialog> window = MakeWindow(kind, site->Url());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(Key(window.get(), "leftSoftKey")->text(), left);
        QCOMPARE(Key(window.get(), "leftSoftKey")->isVisible(), !left.isEmpty());
        QCOMPARE(Key(window.get(), "rightSoftKey")->text(), right);
        QCOMPARE(Key(window.get(), "rightSoftKey")->isVisible(), !right.isEmpty());
        QWidget* view = ViewOf(window.get());
        // The focus may sit on a child of the view, such as the browser's focus proxy, so being
        // inside the view counts.
        QVERIFY(view == window->focusWidget() || view->isAncestorOf(window->focusWidget()));
    }

    // Name, logo, version and the built-in page; nothing goes to the site.
    void aboutShowsNameVersionAndItsPage() {
        AboutWindow window(site->Url());
        window.show();
        QCOMPARE(window.findChild<QLabel*>("VersionLabel")->text(), QString("Version " TARVIK_VERSION));
        QCOMPARE(window.findChild<QLabel*>("TitleLabel")->text(), QString("Тарвик"));
        const QPixmap logo = window.findChild<QLabel*>("LogoImage")->pixmap();
        // The logo is 40 by 55 and has a mask, so it is drawn with transparent parts.
        QCOMPARE(logo.size(), QSize(40, 55));
        QVERIFY(!logo.mask().isNull());

        QTRY_VERIFY_WITH_TIMEOUT(tarvik::test::ShownText(window.View()).contains("Спасибо:"), 10000);
        const QStringList lines = tarvik::test::ShownText(window.View()).split('\n');
        // The About page's second line is the site's address as passed in.
        QCOMPARE(lines.at(1), site->Address());
        QCOMPARE(lines.last(), QString("всем, кто помогал в разработке и совершенствовании программы"));
        const QTextDocument* page = window.View()->document();
        QCOMPARE(page->firstBlock().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        const QTextCursor thanks = page->find("Спасибо:");
        QVERIFY(!thanks.isNull());
        QCOMPARE(thanks.charFormat().fontWeight(), int(QFont::Bold));
        // The About window must send nothing to the site.
        QCOMPARE(site->requests, QStringList());
    }

    // A right click opens the engine's menu, in Russian, on the update and online pages, and
    // nothing on the About page.
    void contextMenus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("menu");
        QTest::newRow("about") << "about" << false;
        QTest::newRow("update") << "update" << true;
        QTest::newRow("online") << "online" << true;
    }

    void contextMenus() {
        QFETCH(QString, kind);
        QFETCH(bool, menu);
        site->holding = true;
        const std::unique_ptr<QDialog> window = MakeWindow(kind, site->Url());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!TextOf(window.get()).isEmpty(), 10000);
        if (BrowserView* view = BrowserOf(window.get())) {
            // The click goes to the web view's focus proxy, the widget that takes its input. The
            // wait ends once the view has recorded the menu request.
            QTest::mouseClick(view->view()->focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
            QTRY_VERIFY_WITH_TIMEOUT(view->view()->lastContextMenuRequest(), 10000);
        } else {
            auto* page = window->findChild<RichTextView*>();
            // The rich text view gets a synthetic context-menu event at its viewport, with the
            // matching global position.
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                    page->viewport()->mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(page->viewport(), &click);
        }
        // A popup that is a QMenu means a menu opened; About must open none.
        QCOMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr, menu);
        // The engine's entries come in Qt's Russian.
        if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : shown->actions()) {
                if (action->isSeparator() || !action->isVisible()) continue;
                // Each visible entry must hold at least one Cyrillic letter.
                QVERIFY2(action->text().contains(QRegularExpression("[А-Яа-яЁё]")),
                         qPrintable(action->text()));
            }
        }
        // Closes any popup left open, so it does not stay into the next row.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // Every way out of every window ends the modal display with 1, also while a load runs.
    void everyWayOutEndsWithOne_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        for (const QString kind : {"about", "update", "online"}) {
            // The Online window is left through its "&Закрыть" menu entry, and the others through
            // Ok. Every kind is also tried with a close request.
            for (const QString way : {kind == "online" ? "&Закрыть" : "Ok", "close request"}) {
                QTest::addRow("%s, %s", qPrintable(kind), qPrintable(way)) << kind << way;
            }
        }
    }

    void everyWayOutEndsWithOne() {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        site->holding = true;
        const std::unique_ptr<QDialog> window = MakeWindow(kind, site->Url());
        const bool loads = kind != "about";
        tarvik::test::WhenModal([&](QWidget* modal) {
            // For windows that load, the callback returns false until the site holds a request
            // open, so the exit happens while a load runs.
            if (loads && site->OpenHeld() == 0) return false;
            if (way == "close request") {
                modal->close();
            } else if (way == "Ok") {
                Key(modal, "leftSoftKey")->click();
            } else {
                FindAction(static_cast<OnlineWindow*>(modal)->Menu(), way)->trigger();
            }
            return true;
        });
        // exec must return 1 whichever way the window was left.
        QCOMPARE(window->exec(), 1);
        QVERIFY(!window->isVisible());
        // A loading window leaves its held connection still open when it ends, while About never
        // made one.
        QCOMPARE(site->OpenHeld(), loads ? 1 : 0);
    }

    // The check URL carries its three keys in order; the notice shows until the answer comes.
    void updateAsksTheSiteAndShowsTheNoticeMeanwhile() {
        site->holding = true;
        UpdateWindow window(site->Url(), tarvik::widgets::OurUpdateCheck());
        window.show();
        // Exactly one request, the check page, while the notice shows.
        QTRY_COMPARE_WITH_TIMEOUT(site->requests, QStringList{kCheckRequest}, 10000);
        QCOMPARE(tarvik::test::ShownText(window.View()), UpdateNotice(site->Address()));

        // Answering the held request brings the default page, which names the target, in place of
        // the notice.
        site->Answer();
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(window.View()), "Ответ сайта: " + kCheckPage,
                                  10000);
        QCOMPARE(site->requests, QStringList{kCheckRequest});
    }

    // The start page loads at opening and again on each "&Домой", also while a load runs.
    void onlineGoesHomeAtOpeningAndOnEveryHome() {
        site->holding = true;
        OnlineWindow window(site->Url());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(site->requests, QStringList{kStartRequest}, 10000);
        QCOMPARE(tarvik::test::ShownText(window.View()), kOnlineNotice);

        QAction* home = FindAction(window.Menu(), "&Домой");
        home->trigger();
        // "&Домой" during a held load sends a second start request.
        QTRY_COMPARE_WITH_TIMEOUT(site->requests, QStringList(2, kStartRequest), 10000);
        // Holding stops before Answer, so the next request is answered directly; Answer replies to
        // both held ones.
        site->holding = false;
        site->Answer();
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(window.View()), QString("Ответ сайта: /online/"),
                                  10000);
        home->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(site->requests, QStringList(3, kStartRequest), 10000);
    }

    // "Стоп" ends a load that the site holds open; the notice stays, and a second "Стоп", with
    // nothing loading, changes nothing.
    void stopEndsALoad() {
        site->holding = true;
        OnlineWindow window(site->Url());
        QSignalSpy finished(window.View(), &BrowserView::loadFinished);
        window.show();
        // Waits for the first load to be held open, then forgets any finishes from before.
        QTRY_COMPARE_WITH_TIMEOUT(site->OpenHeld(), 1, 10000);
        finished.clear();

        Key(&window, "rightSoftKey")->click();
        // Stop must close the connection and end the load with exactly one failed loadFinished,
        // leaving the notice shown.
        QTRY_COMPARE_WITH_TIMEOUT(site->OpenHeld(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(tarvik::test::ShownText(window.View()), kOnlineNotice);

        // A second Stop with nothing loading shows the same notice and sends no new request.
        Key(&window, "rightSoftKey")->click();
        QCOMPARE(tarvik::test::ShownText(window.View()), kOnlineNotice);
        QCOMPARE(site->requests, QStringList{kStartRequest});
    }

    // The browser has one view: a link meant for another window opens in it.
    void aLinkForANewWindowOpensInPlace() {
        OnlineWindow window(site->Url());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(window.View()), QString("Ответ сайта: /online/"),
                                  10000);
        // The link targets _blank. The window has one view, so the new-window request loads
        // /online/next in that same view.
        window.View()->view()->page()->runJavaScript(
            "const link = document.createElement('a'); link.href = '/online/next'; link.target = '_blank';"
            "document.body.appendChild(link); link.click();");
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(window.View()),
                                  QString("Ответ сайта: /online/next"), 10000);
        QCOMPARE(site->requests, QStringList({kStartRequest, "GET /online/next HTTP/1.1"}));
    }

    // Coming from the notice to the site's first page, the page has the focus but no link does:
    // the user has not tabbed into it.
    void theFirstPageLeavesItsLinksUnfocused() {
        // The start page holds two links, so focusing one on arrival would show in activeElement.
        site->pages["/online/"] =
            "<html><body><a href=\"/online/a\">один</a> <a href=\"/online/b\">два</a></body></html>";
        OnlineWindow window(site->Url());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(window.View()), QString("один два"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window.View()->isAncestorOf(QApplication::focusWidget()), 10000);
        QString focused;
        window.View()->view()->page()->runJavaScript(
            "document.activeElement.tagName", [&focused](const QVariant& tag) { focused = tag.toString(); });
        // BODY as the active element means the page has the focus but no link does.
        QTRY_COMPARE_WITH_TIMEOUT(focused, QString("BODY"), 10000);
    }

    void theOnlineMenu() {
        OnlineWindow window(site->Url());
        QStringList entries;
        // Flattens the menu: "-" for separators, the shortcut in angle brackets, and each submenu
        // entry indented with its data value and " *" when checked.
        for (QAction* action : window.Menu()->actions()) {
            entries << (action->isSeparator() ? QString("-") : action->text());
            if (!action->shortcut().isEmpty()) entries.back() += " <" + action->shortcut().toString() + ">";
            if (!action->menu()) continue;
            for (QAction* size : action->menu()->actions()) {
                entries << QString("  %1 %2%3")
                               .arg(size->text(), size->data().toString(), size->isChecked() ? " *" : "");
            }
            // The size entries share an exclusive group, so checking one unchecks the rest.
            QVERIFY(action->menu()->actions().first()->actionGroup()->isExclusive());
        }
        QCOMPARE(entries,
                 QStringList({"&Домой", "-", "&Размер шрифта", "  Самый мелкий 0", "  Мелкий 1",
                              "  Средний 2 *", "  Крупный 3", "  Самый крупный 4", "-", "&Закрыть <Esc>"}));
        // A new window starts at level 2, the checked "Средний".
        QCOMPARE(window.View()->ZoomLevel(), 2);
    }

    // Each choice leaves exactly one size checked, the one chosen, and the view at its level;
    // choosing the checked size sends it again.
    void sizeChoices_data() {
        QTest::addColumn<QList<int>>("choices");
        QTest::newRow("smallest") << QList<int>{0};
        QTest::newRow("every size in turn") << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("largest, then back to the middle") << QList<int>{4, 2};
        QTest::newRow("the checked one again") << QList<int>{2, 2};
        QTest::newRow("small twice") << QList<int>{1, 1};
    }

    void sizeChoices() {
        QFETCH(QList<int>, choices);
        OnlineWindow window(site->Url());
        window.show();
        QMenu* sizes = FindAction(window.Menu(), "&Размер шрифта")->menu();
        for (const int level : choices) {
            // The size entries are in level order, so the entry at index level carries that level
            // as its data.
            sizes->actions().at(level)->trigger();
            QList<int> checked;
            for (QAction* size : sizes->actions()) {
                if (size->isChecked()) checked << size->data().toInt();
            }
            QCOMPARE(checked, QList<int>{level});
            QCOMPARE(window.View()->ZoomLevel(), level);
            // The shown factor is the one the widgets' table gives for the chosen level.
            QCOMPARE(window.View()->view()->zoomFactor(), tarvik::widgets::kZoomFactors[level]);
        }
    }

    // With nothing at the site's address (a loopback port that refuses connections) the windows
    // open, show our own page after the notice, in Russian, with a link that tries again, and
    // close as usual.
    void withNoSiteTheWindowsShowOurOwnPage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        QTest::newRow("update") << "update" << kCheckPage;
        QTest::newRow("online") << "online"
                                << "/online/";
    }

    void withNoSiteTheWindowsShowOurOwnPage() {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        // A loopback address where nothing listens, so every load of it is refused.
        const QUrl nowhere = NoSite();
        const QString address = nowhere.toString();
        const std::unique_ptr<QDialog> window = MakeWindow(kind, nowhere);
        BrowserView* view = BrowserOf(window.get());
        window->show();
        // The page shown for a refused connection names the full failed address and ends with the
        // site's own address.
        const QString page = "Не удалось подключиться к сайту: сайт не принимает соединения.\nСтраница " +
                             address + target +
                             " не загрузилась.\n\nПроверьте настройки соединения и попробуйте ещё раз.\n\n"
                             "Также проверить наличие новой версии можно вручную на сайте " +
                             address + ".";
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(view), page, 20000);
        // The page holds a link to the failed address, HTML-escaped in the href.
        QVERIFY(tarvik::test::ShownHtml(view).contains("<a href=\"" + (address + target).toHtmlEscaped() +
                                                       "\">"));

        // The link tries the page again, which fails again and brings our page back.
        QSignalSpy finished(view, &BrowserView::loadFinished);
        view->view()->page()->runJavaScript("document.querySelector('a').click()");
        // Clicking the link first ends in a failed load of the address, then a successful load of
        // the error page again.
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 2 && finished.last().first().toBool(), 20000);
        QCOMPARE(finished.first().first().toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(tarvik::test::ShownText(view), page, 5000);
        window->close();
        QVERIFY(!window->isVisible());
    }

    // The catalogue's menu opens About over the catalogue, modally; it is gone once closed, and
    // the list has the focus again.
    void theCatalogueOpensAbout() {
        // The catalogue gets the site's address, which About takes up.
        tarvik::ui::CatalogueWindow catalogueWindow(session, site->Url());
        QVERIFY(catalogueWindow.ShowCatalogue(Catalogue()));
        catalogueWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&catalogueWindow));
        QPointer<QWidget> opened;
        bool overTheCatalogue = false;
        // Records whether the modal that opened is About, child of the catalogue and modal, then
        // closes it.
        tarvik::test::WhenModal([&](QWidget* modal) {
            opened = modal;
            overTheCatalogue = modal->objectName() == "AboutWindow" &&
                               modal->parentWidget() == &catalogueWindow && modal->isModal();
            modal->close();
            return true;
        });
        ActionTagged(catalogueWindow.Menu(), tarvik::ui::CatalogueWindow::AboutTag)->trigger();
        QVERIFY(overTheCatalogue);
        // The QPointer is null, so the About window was deleted once closed.
        QVERIFY(opened.isNull());
        QCOMPARE(catalogueWindow.focusWidget(), catalogueWindow.BaseList());
    }

    // The web windows are tarvik-web's. The catalogue starts it with what the window needs, takes
    // no input and refuses to close while it runs, and carries on as it ends: closed, asked to
    // quit Tarvik, or broken down.
    void theCatalogueWaitsForTheWebProgram_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("ending");  // how the stand-in for tarvik-web ends
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("quits");
        const int update = tarvik::ui::CatalogueWindow::UpdateTag;
        QTest::newRow("update, closed") << update << "exit 0"
                                        << "" << false;
        QTest::newRow("online, closed") << int(tarvik::ui::CatalogueWindow::OnlineTag) << "exit 0"
                                        << "" << false;
        QTest::newRow("update, Ctrl+Q")
            << update << QString("exit %1").arg(tarvik::widgets::kQuitStatus) << "" << true;
        QTest::newRow("update, fails") << update << "exit 127"
                                       << "Программа веб-окон %1 завершилась с ошибкой (код 127)." << false;
        QTest::newRow("update, crashes") << update << "kill -KILL $$"
                                         << "Программа веб-окон %1 завершилась аварийно." << false;
    }

    void theCatalogueWaitsForTheWebProgram() {
        QFETCH(int, tag);
        QFETCH(QString, ending);
        QFETCH(QString, message);
        QFETCH(bool, quits);
        // Writes down its arguments, one a line, and ends as told once the test lets it.
        const QString standIn = QString::fromStdString((dir.path() / "tarvik-web").string());
        tarvik::test::WriteFile(
            dir.path() / "tarvik-web",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.arguments\"\n"
            "while [ ! -e \"$0.end\" ]; do sleep 0.02; done\nrm -f \"$0.end\"\n" +
                ending.toStdString() + "\n");
        // Owner read, write and execute, so the catalogue can run it.
        QFile(standIn).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        tarvik::ui::CatalogueWindow catalogueWindow(session, site->Url());
        catalogueWindow.UseWebProgram(standIn);
        QVERIFY(catalogueWindow.ShowCatalogue(Catalogue()));
        catalogueWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&catalogueWindow));

        QStringList arguments;
        bool disabled = false;
        bool refused = false;
        QTimer running;
        running.setInterval(20);
        connect(&running, &QTimer::timeout, [&] {
            QFile written(standIn + ".arguments");
            if (!written.open(QIODevice::ReadOnly)) return;
            running.stop();
            arguments = QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts);
            written.remove();
            disabled = !catalogueWindow.isEnabled();
            // close must return false and leave the catalogue visible while the program runs.
            refused = !catalogueWindow.close() && catalogueWindow.isVisible();
            QFile(standIn + ".end").open(QIODevice::WriteOnly);
        });
        // Both kinds pass the kind and --site; update adds edition, bases date and program
        // version. Every run then adds the catalogue's window id and its geometry as
        // x,y,width,height.
        QStringList expected{tag == tarvik::ui::CatalogueWindow::UpdateTag ? "update" : "online", "--site",
                             site->Address()};
        if (tag == tarvik::ui::CatalogueWindow::UpdateTag)
            expected << "--edition"
                     << "desktop"
                     << "--bases-date"
                     << "20090324"
                     << "--program-version" << kVersionDigits;
        const QRect at = catalogueWindow.geometry();
        expected << "--opener" << QString::number(catalogueWindow.winId()) << "--opener-geometry"
                 << QString("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        running.start();
        tarvik::test::MessageSeen seen;
        // A message box is expected only in the failing and crashing rows.
        if (!message.isEmpty()) tarvik::test::AnswerNextMessageBox(&seen);
        ActionTagged(catalogueWindow.Menu(), tag)->trigger();

        QCOMPARE(arguments, expected);
        QVERIFY(disabled);
        QVERIFY(refused);
        QVERIFY(catalogueWindow.isEnabled());
        // The message's %1 is the program path; rows that end cleanly must show no box.
        QCOMPARE(seen.text, message.isEmpty() ? QString() : message.arg(standIn));
        // Quitting Tarvik closes the catalogue, with which the program ends.
        QCOMPARE(catalogueWindow.isVisible(), !quits);
        if (!quits)
            QCOMPARE(catalogueWindow.focusWidget(), static_cast<QWidget*>(catalogueWindow.BaseList()));
    }

    // The real tarvik-web shows the window the catalogue asks for: its first request to the site
    // is the window's page, asked with what the catalogue passed. Ended from outside, as a broken
    // down engine would end it, it is said.
    void theWebProgramShowsTheWindowAsked_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("request");
        QTest::newRow("update") << int(tarvik::ui::CatalogueWindow::UpdateTag) << kCheckRequest;
        QTest::newRow("online") << int(tarvik::ui::CatalogueWindow::OnlineTag) << kStartRequest;
    }

    void theWebProgramShowsTheWindowAsked() {
        QFETCH(int, tag);
        QFETCH(QString, request);
        tarvik::ui::CatalogueWindow catalogueWindow(session, site->Url());
        catalogueWindow.UseWebProgram(TARVIK_WEB_PROGRAM);
        QVERIFY(catalogueWindow.ShowCatalogue(Catalogue()));
        catalogueWindow.show();
        QElapsedTimer waited;
        waited.start();
        QTimer running;
        running.setInterval(50);
        connect(&running, &QTimer::timeout, [&] {
            // Waits until the site has had a request or 60 s have passed, then sends SIGTERM to
            // every tarvik-web this process started.
            if (site->requests.isEmpty() && waited.elapsed() < 60000) return;
            running.stop();
            for (const pid_t child : ChildrenNamed("tarvik-web")) kill(child, SIGTERM);
        });
        running.start();
        tarvik::test::MessageSeen seen;
        tarvik::test::AnswerNextMessageBox(&seen);
        ActionTagged(catalogueWindow.Menu(), tag)->trigger();
        QCOMPARE(site->requests.value(0), request);
        // An end by SIGTERM is reported as a crash, naming the program.
        QCOMPARE(seen.text, QString("Программа веб-окон %1 завершилась аварийно.").arg(TARVIK_WEB_PROGRAM));
        QVERIFY(catalogueWindow.isEnabled());
        // No tarvik-web child is left after the catalogue carries on.
        QVERIFY(ChildrenNamed("tarvik-web").isEmpty());
    }

    // tarvik-web's own loop: its window closing ends it with 0, Ctrl+Q in the window with the
    // status that makes Tarvik quit, also while a page loads.
    void theWebProgramEndsWithItsWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("status");
        for (const QString kind : {"update", "online"}) {
            QTest::addRow("%s, Esc", qPrintable(kind)) << kind << QKeySequence(Qt::Key_Escape) << 0;
            QTest::addRow("%s, Ctrl+Q", qPrintable(kind))
                << kind << QKeySequence(Qt::CTRL | Qt::Key_Q) << tarvik::widgets::kQuitStatus;
        }
        QTest::newRow("update, close request") << "update" << QKeySequence() << 0;
    }

    void theWebProgramEndsWithItsWindow() {
        QFETCH(QString, kind);
        QFETCH(QKeySequence, keys);
        QFETCH(int, status);
        site->holding = true;
        QString shown;
        tarvik::test::WhenModal([&](QWidget* modal) {
            // The callback returns false until the site holds a request open, so the keys or close
            // request come while a page loads.
            if (site->OpenHeld() == 0) return false;
            shown = modal->objectName();
            if (keys.isEmpty()) {
                modal->close();
            } else {
                // The keys go to the focused widget, or to the window itself if none has focus.
                QTest::keySequence(modal->focusWidget() ? modal->focusWidget() : modal, keys);
            }
            return true;
        });
        // ShowWebWindow runs the window in this process and returns the status tarvik-web would
        // end with.
        const tarvik::widgets::WebWindowRequest request{
            kind == "update" ? WebWindow::Update : WebWindow::Online,
            site->Url(),
            tarvik::widgets::OurUpdateCheck(),
            0,
            {}};
        QCOMPARE(tarvik::web::ShowWebWindow(request), status);
        QCOMPARE(shown, kind == "update" ? QString("UpdateWindow") : QString("OnlineWindow"));
    }

    // A program that is missing, or is no program, is said in a box titled as the program's other
    // boxes, and the catalogue goes on: its list and its other windows.
    void aMissingProgramIsSaidAndTheRestWorks() {
        tarvik::test::MessageSeen noBase;
        tarvik::test::AnswerNextMessageBox(&noBase);
        // A catalogue with no bases fails and shows a box; that box's title is the reference for
        // the program's other boxes.
        QVERIFY(!tarvik::ui::CatalogueWindow(session, site->Url()).ShowCatalogue(tarvik::BaseCatalogue()));
        const QString missing = QString::fromStdString((dir.path() / "no-program").string());
        // a.trv is the base file Catalogue() writes: it exists but is no program.
        const QString notAProgram = QString::fromStdString((dir.path() / "a.trv").string());
        tarvik::ui::CatalogueWindow catalogueWindow(session, site->Url());
        QVERIFY(catalogueWindow.ShowCatalogue(Catalogue()));
        catalogueWindow.show();
        for (const QString& file : {missing, notAProgram}) {
            catalogueWindow.UseWebProgram(file);
            for (const int tag :
                 {tarvik::ui::CatalogueWindow::UpdateTag, tarvik::ui::CatalogueWindow::OnlineTag}) {
                tarvik::test::MessageSeen seen;
                tarvik::test::AnswerNextMessageBox(&seen);
                ActionTagged(catalogueWindow.Menu(), tag)->trigger();
                // For a file that is no program only the start of the text is fixed, since the
                // reason after ": " comes from the system.
                const QString said = file == missing
                                         ? "Веб-окна не установлены: нет программы " + missing + "."
                                         : "Не удалось запустить программу веб-окон " + notAProgram + ": ";
                QVERIFY2(seen.text.startsWith(said), qPrintable(seen.text));
                QCOMPARE(seen.title, noBase.title);
                QCOMPARE(seen.icon, int(QMessageBox::Critical));
            }
        }
        QVERIFY(catalogueWindow.isEnabled());
        QCOMPARE(catalogueWindow.focusWidget(), static_cast<QWidget*>(catalogueWindow.BaseList()));
        bool about = false;
        tarvik::test::WhenModal([&about](QWidget* modal) {
            about = modal->objectName() == "AboutWindow";
            modal->close();
            return true;
        });
        ActionTagged(catalogueWindow.Menu(), tarvik::ui::CatalogueWindow::AboutTag)->trigger();
        QVERIFY(about);
    }

    // A size chosen online stays there: the reader's stored size keeps its own.
    void anOnlineSizeLeavesTheReaderSizeAlone() {
        // The reader's size is stored in the user's native "Tarvik" settings; 4 is set before the
        // window opens.
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Tarvik");
        stored.setValue("FontSize", 4);
        stored.sync();
        {
            OnlineWindow window(site->Url());
            window.show();
            FindAction(window.Menu(), "Самый мелкий")->trigger();
            QCOMPARE(window.View()->ZoomLevel(), 0);
            window.close();
        }
        stored.sync();
        // After the Online window chose the smallest size, the stored size must still read 4.
        QCOMPARE(stored.value("FontSize").toInt(), 4);
    }

private:
    // Writes a.trv, a base with two entries, and loads the folder only while the catalogue is
    // empty. The member then keeps it for the later tests of this object.
    const tarvik::BaseCatalogue& Catalogue() {
        if (catalogue.Bases.empty()) {
            tarvik::test::WriteFile(dir.path() / "a.trv", tarvik::test::MakeBase("a", {"first", "second"}));
            catalogue = tarvik::CatalogueFromFolder(dir.path());
        }
        return catalogue;
    }

    QAction* ActionTagged(QMenu* menu, int tag) {
        for (QAction* action : menu->actions()) {
            // Returns the first entry that is not a separator and whose data equals tag, or null
            // if none does.
            if (action->data().toInt() == tag && !action->isSeparator()) return action;
        }
        return nullptr;
    }

    std::unique_ptr<TestSite> site;
    tarvik::test::TempDir dir;
    tarvik::BaseCatalogue catalogue;
};

TARVIK_WINDOW_TEST_MAIN(WebWindowsTest)
#include "web_windows_test.moc"
