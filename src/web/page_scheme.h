#pragma once

#include <QByteArray>
#include <QWebEngineUrlSchemeHandler>

namespace tarvik::web {

// The scheme of documents that a view shows from memory. Documents of any size go this way:
// the engine refuses inline HTML past about 2 MB.
inline constexpr char kPageScheme[] = "tarvik-page";

// Serves the one document of its view, as UTF-8, under any URL of the page scheme.
class PageSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void SetDocument(QByteArray utf8) { document_ = std::move(utf8); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QByteArray document_;
};

}  // namespace tarvik::web
