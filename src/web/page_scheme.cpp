/*
 * Answers each page-scheme request with the current document in a buffer that the job owns.
 */
#include "web/page_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace tarvik::web {

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    auto* body = new QBuffer(job);
    body->setData(document_);
    job->reply("text/html;charset=utf-8", body);
}

}  // namespace tarvik::web
