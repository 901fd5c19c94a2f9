/*
 * While an instance lives, a process-wide message handler drops Qt messages starting with any of
 * three texts and hands every other one to the handler it replaced, which the destructor puts
 * back.
 */
#include "widgets/quiet_engine_start.h"

#include <QString>

namespace tarvik::widgets {
namespace {

QtMessageHandler passOn = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    for (const char* said : {"Qt WebEngine seems to be initialized from a plugin",
                             "WebEngineContext used before QtWebEngineCore::initialize()",
                             "No suitable graphics backend found"}) {
        if (message.startsWith(QLatin1String(said))) return;
    }
    passOn(type, context, message);
}

}  // namespace

QuietEngineStart::QuietEngineStart() : passOn_(qInstallMessageHandler(Filter)) { passOn = passOn_; }

QuietEngineStart::~QuietEngineStart() { qInstallMessageHandler(passOn_); }

}  // namespace tarvik::widgets
