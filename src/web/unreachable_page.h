#pragma once

#include <QString>
#include <QUrl>

namespace tarvik::web {

// The page the web windows show, in their own look, when page cannot be reached: what failed
// (errorCode is the engine's network error), a link that tries again, and where to check for
// a new version by hand.
QString UnreachablePage(const QUrl& page, const QUrl& site, int errorCode);

}  // namespace tarvik::web
