/*
 * Blocks every subframe, and any request whose scheme is neither the page scheme nor data.
 */
#include "web/request_guard.h"

#include "web/page_scheme.h"

namespace tarvik::web {

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString scheme = info.requestUrl().scheme();
    info.block(info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame ||
               (scheme != QLatin1String(kPageScheme) && scheme != QLatin1String("data")));
}

}  // namespace tarvik::web
