/*
 * Turns a WebWindowRequest into tarvik-web's command line and back again. WebProgramArguments
 * writes the window name as the one positional argument, followed by the options.
 * ParseWebProgramArguments reads them with a QCommandLineParser built from the same option
 * objects, so both sides use the same names, and it checks every value. Geometry travels as four
 * comma-separated integers, written by GeometryText and read by GeometryOf.
 */
#include "widgets/web_window_request.h"

#include <QCommandLineParser>

#include "widgets/product.h"

namespace tarvik::widgets {
namespace {

// The edition this program is, and the date of the bases it was made with, as the check page
// expects them.
constexpr char kEdition[] = "desktop";
constexpr char kBasesDate[] = "20090324";

const QString kUpdateName = QStringLiteral("update");
const QString kOnlineName = QStringLiteral("online");

// A value name makes each option take the argument after it, as --site is followed by the URL.
const QCommandLineOption kSite(QStringLiteral("site"), QString(), QStringLiteral("url"));
const QCommandLineOption kEditionOption(QStringLiteral("edition"), QString(), QStringLiteral("edition"));
const QCommandLineOption kBasesDateOption(QStringLiteral("bases-date"), QString(), QStringLiteral("date"));
const QCommandLineOption kVersionOption(QStringLiteral("program-version"), QString(),
                                        QStringLiteral("digits"));
const QCommandLineOption kOpener(QStringLiteral("opener"), QString(), QStringLiteral("window"));
const QCommandLineOption kOpenerGeometry(QStringLiteral("opener-geometry"), QString(),
                                         QStringLiteral("x,y,w,h"));

// QRect(10, 20, 300, 200) is written as "10,20,300,200".
QString GeometryText(const QRect& geometry) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

// A rectangle as GeometryText writes it; an empty one for any other text.
QRect GeometryOf(const QString& text) {
    const QStringList parts = text.split(',');
    // "10,20,300" has only three parts, and "a,2,3,4" fails toInt; both give an empty rectangle,
    // which the caller reports as an error.
    if (parts.size() != 4) return {};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        numbers[i] = parts[i].toInt(&number);
        if (!number) return {};
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace

UpdateCheck OurUpdateCheck() {
    return {QLatin1String(kEdition), QLatin1String(kBasesDate), QLatin1String(kProgramVersionDigits)};
}

QStringList WebProgramArguments(const WebWindowRequest& request) {
    QStringList arguments{request.window == WebWindow::Update ? kUpdateName : kOnlineName,
                          "--" + kSite.names()[0], request.site.toString(QUrl::FullyEncoded)};
    // Only the update window is sent the check. The opener and its geometry are written only when
    // set, because 0 and an empty rectangle mean none.
    if (request.window == WebWindow::Update) {
        arguments << "--" + kEditionOption.names()[0] << request.check.edition
                  << "--" + kBasesDateOption.names()[0] << request.check.basesDate
                  << "--" + kVersionOption.names()[0] << request.check.version;
    }
    if (request.opener) arguments << "--" + kOpener.names()[0] << QString::number(request.opener);
    if (!request.openerGeometry.isEmpty())
        arguments << "--" + kOpenerGeometry.names()[0] << GeometryText(request.openerGeometry);
    return arguments;
}

std::optional<WebWindowRequest> ParseWebProgramArguments(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    parser.addOptions({kSite, kEditionOption, kBasesDateOption, kVersionOption, kOpener, kOpenerGeometry});
    // QCommandLineParser takes the first argument as the program's name, so the name must come
    // first. An unknown option or a missing value fails here.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    WebWindowRequest request;
    const QStringList windows = parser.positionalArguments();
    // Exactly one positional argument is accepted: none, two, or any other word is rejected.
    if (windows == QStringList{kUpdateName}) {
        request.window = WebWindow::Update;
    } else if (windows == QStringList{kOnlineName}) {
        request.window = WebWindow::Online;
    } else {
        error = QStringLiteral("name one window, update or online");
        return std::nullopt;
    }
    request.site = QUrl(parser.value(kSite), QUrl::StrictMode);
    if (!request.site.isValid() || request.site.host().isEmpty() ||
        (request.site.scheme() != QLatin1String("https") && request.site.scheme() != QLatin1String("http"))) {
        error = QStringLiteral("--site needs an http or https URL");
        return std::nullopt;
    }
    // An option that was not given reads as an empty string, so an online request carries an empty
    // check.
    request.check = {parser.value(kEditionOption), parser.value(kBasesDateOption),
                     parser.value(kVersionOption)};
    if (parser.isSet(kOpener)) {
        bool number = false;
        // Text that toULongLong cannot read, such as "abc", fails; "0" reads and means no opener.
        request.opener = static_cast<WId>(parser.value(kOpener).toULongLong(&number));
        if (!number) {
            error = QStringLiteral("--opener needs a window id");
            return std::nullopt;
        }
    }
    if (parser.isSet(kOpenerGeometry)) {
        request.openerGeometry = GeometryOf(parser.value(kOpenerGeometry));
        // A rectangle of zero width or height is refused too, which matches the writer, since it
        // never sends one.
        if (request.openerGeometry.isEmpty()) {
            error = QStringLiteral("--opener-geometry needs x,y,width,height");
            return std::nullopt;
        }
    }
    return request;
}

}  // namespace tarvik::widgets
