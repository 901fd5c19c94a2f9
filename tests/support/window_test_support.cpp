#include "support/window_test_support.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <memory>

#include "ui/qt_platform.h"
#include "web/browser_view.h"
#include "widgets/rich_text_view.h"

namespace tarvik::test {

void PrepareWindowTests() {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toUtf8());
    // The program's catalogue holds the test's bases only, never the machine's.
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_DATA_DIRS", home.filePath("shared").toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

namespace {

// Waits for the engine's answer; an answer that comes after the wait gave up goes nowhere.
template <typename Read>
QString ReadBack(web::BrowserView* view, Read read) {
    struct Answer {
        QString text;
        QEventLoop loop;
    };
    auto answer = std::make_shared<Answer>();
    read(view->view()->page(), [answer](const QString& text) {
        answer->text = text;
        answer->loop.quit();
    });
    QTimer::singleShot(5000, &answer->loop, &QEventLoop::quit);
    answer->loop.exec();
    return answer->text;
}

}  // namespace

// As a browser's innerText, without the white space a page's last line break leaves.
QString ShownText(widgets::RichTextView* view) { return view->toPlainText().trimmed(); }

QString ShownText(web::BrowserView* view) {
    return ReadBack(view, [](QWebEnginePage* page, auto done) { page->toPlainText(done); });
}

QString ShownHtml(web::BrowserView* view) {
    return ReadBack(view, [](QWebEnginePage* page, auto done) { page->toHtml(done); });
}

void WhenModal(std::function<bool(QWidget*)> handle) {
    // Owned by the application, so that a handler that never says done leaks nothing.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && handle(modal)) timer->deleteLater();
    });
    timer->start();
}

namespace {

// Reads the next message box and answers it at once, then hands the boxes back to the screen.
class AnsweringOnce final : public ui::MessageBoxService {
public:
    void Show(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon) override {
        *Seen = {text, title, icon};
        ui::UseMessageBoxService(nullptr);
    }

    MessageSeen* Seen = nullptr;
};

AnsweringOnce answering;

}  // namespace

void AnswerNextMessageBox(MessageSeen* seen) {
    answering.Seen = seen;
    ui::UseMessageBoxService(&answering);
}

void AnswerNextMessageBoxOnScreen(MessageSeen* seen) {
    WhenModal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->icon = box->icon();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
}

void AnswerNextSearch(const QString& text, const QString& key) {
    WhenModal([text, key](QWidget* modal) {
        if (modal->objectName() != QLatin1String("SearchDialog")) return false;
        modal->findChild<QLineEdit*>("PatternEdit")->setText(text);
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == key) button->click();
        }
        return true;
    });
}

}  // namespace tarvik::test
