#pragma once

#include <QString>
#include <QStringList>

namespace tarvik::ui {

// How a web window's program ended.
struct WebWindowEnd {
    enum Way {
        Closed,     // its window closed
        QuitAsked,  // the user asked in it to quit Tarvik
        Failed,     // it did not start or broke down; failure says so, in Russian
    };
    Way way = Closed;
    QString failure;
};

// Starts program (tarvik-web) with arguments, no shell between, and waits in a local event
// loop until it ends; the caller's windows take no input meanwhile, which the caller sees to.
// Should the loop end first, as when the application quits, the program is ended too.
WebWindowEnd RunWebWindowProcess(const QString& program, const QStringList& arguments);

// Where the program finds tarvik-web: beside itself in the build, under its library folder when
// installed.
QString WebProgramFile();

}  // namespace tarvik::ui
