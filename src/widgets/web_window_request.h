#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <optional>

namespace tarvik::widgets {

// The web windows live in a program of their own, tarvik-web, with the browser engine: the
// program starts it when the update check or the online window opens, and the engine leaves
// with the window. This is what the two programs say to each other: the command line and the
// status at the end.

enum class WebWindow { Update, Online };

// What the update check's page is asked with: the edition, the date of the bases the program
// was made with, and the program's version as digits.
struct UpdateCheck {
    QString edition;
    QString basesDate;
    QString version;
};

// This program's update check.
UpdateCheck OurUpdateCheck();

struct WebWindowRequest {
    WebWindow window = WebWindow::Update;
    QUrl site;             // the product's web site, http or https
    UpdateCheck check;     // the update check's only
    WId opener = 0;        // the native window the web window is modal over, 0 for none
    QRect openerGeometry;  // where the opener is on the screen, which is its program's to know
};

// The status tarvik-web ends with when the user asked in its window to quit Tarvik (Ctrl+Q):
// the program that started it quits then. A window that closes ends it with 0, a command line
// it cannot read with 2.
inline constexpr int kQuitStatus = 3;

// The arguments of tarvik-web for request, its own name not among them.
QStringList WebProgramArguments(const WebWindowRequest& request);

// The request that tarvik-web's arguments, its own name first, make; nothing when they make
// none, and error says why.
std::optional<WebWindowRequest> ParseWebProgramArguments(const QStringList& arguments, QString& error);

}  // namespace tarvik::widgets
