#include "web/unreachable_page.h"

#include "widgets/product.h"

namespace tarvik::web {
namespace {

// The engine's network error codes, grouped by what a user can do about them.
QString Reason(int errorCode) {
    switch (errorCode) {
        case -102:  // connection refused
        case -104:  // connection failed
            return QStringLiteral("сайт не принимает соединения");
        case -105:  // name not resolved
        case -137:  // name resolution failed
            return QStringLiteral("адрес сайта не найден");
        case -106:  // internet disconnected
        case -109:  // address unreachable
            return QStringLiteral("нет подключения к интернету");
        case -7:    // timed out
        case -118:  // connection timed out
            return QStringLiteral("сайт не отвечает");
    }
    if (errorCode <= -200 && errorCode > -300) return QStringLiteral("сертификат сайта не прошёл проверку");
    return QStringLiteral("ошибка сети %1").arg(errorCode);
}

}  // namespace

QString UnreachablePage(const QUrl& page, const QUrl& site, int errorCode) {
    return QStringLiteral(
               "<html><body><b>Не удалось подключиться к сайту:</b> %1.<br>Страница %2 не "
               "загрузилась.<br><br>"
               "Проверьте настройки соединения и <a href=\"%3\">попробуйте ещё раз</a>.<br><br>"
               "Также проверить наличие новой версии можно вручную на сайте %4.</body></html>")
        .arg(Reason(errorCode), page.toDisplayString().toHtmlEscaped(),
             QString::fromUtf8(page.toEncoded()).toHtmlEscaped(), widgets::SiteAddress(site).toHtmlEscaped());
}

}  // namespace tarvik::web
