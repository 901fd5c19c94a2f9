#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace tarvik::web {

// Blocks every request of a reader page but its own document: pictures, styles and frames
// named in a base's items never reach the network or the disk, and no page frames itself.
class RequestGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace tarvik::web
