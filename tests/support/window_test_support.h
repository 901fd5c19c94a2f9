#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "reader/favourites.h"
#include "reader/platform.h"
#include "reader/program_state.h"
#include "reader/reading_session.h"
#include "ui/qt_platform.h"
#include "ui/russian_texts.h"

namespace tarvik::web {
class BrowserView;
}

namespace tarvik::widgets {
class RichTextView;
}

namespace tarvik::test {

// What a window test's windows share, as the program's windows do: the run's state, the
// settings in QSettings and the favourites in the data folder, both in the test's own folders,
// and the reading session over them.
struct WindowSession {
    ProgramState program;
    ui::QtSettingsStore settings;
    Favourites favourites{FavouritesPath()};
    ReadingSession session{program, settings, favourites};
};

// Runs before QApplication: the page scheme, the sandbox off for root, offscreen windows,
// and the settings and data files in a fresh folder of their own.
void PrepareWindowTests();

// The text a page view shows now.
QString ShownText(widgets::RichTextView* view);
// The text a web view shows now, read back from the engine; compare with QTRY_COMPARE, since
// pages load in the background.
QString ShownText(web::BrowserView* view);
// The document a web view shows now, as the engine serialises it.
QString ShownHtml(web::BrowserView* view);

// Hands each modal window that comes up to handle until it returns true.
void WhenModal(std::function<bool(QWidget*)> handle);

// What the next message box said, once it was answered with OK.
struct MessageSeen {
    QString text;
    QString title;
    int icon = 0;
};
// Answers the next message box as it is asked for, without showing it; one that never comes
// is let go with ui::UseMessageBoxService(nullptr).
void AnswerNextMessageBox(MessageSeen* seen);
// Answers the next message box once it is on the screen, for the tests of the box itself.
void AnswerNextMessageBoxOnScreen(MessageSeen* seen);

// Types text into the next search dialog and presses the soft key named key.
void AnswerNextSearch(const QString& text, const QString& key);

}  // namespace tarvik::test

#define TARVIK_WINDOW_TEST_MAIN(TestClass)      \
    int main(int argc, char** argv) {           \
        tarvik::test::PrepareWindowTests();     \
        QApplication app(argc, argv);           \
        app.setOrganizationName("Tarvik");      \
        tarvik::ui::SpeakRussian();             \
        tarvik::ui::SpeakRussianOnTheWeb();     \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
