#pragma once

#include <QPluginLoader>
#include <QString>
#include <memory>

#include "widgets/quiet_engine_start.h"

namespace tarvik::widgets {
class WebWindows;
}

namespace tarvik::ui {

// The module of the web windows, loaded at the first question and kept for the run; the
// engine's start-up lines stay off the console from then on.
class WebModule final {
public:
    explicit WebModule(QString file) : loader_(file) {}

    // The web windows; nothing when the module is missing or broken, and Error() says why.
    widgets::WebWindows* Windows();
    QString Error() const { return error_; }

private:
    QPluginLoader loader_;
    QString error_;
    std::unique_ptr<widgets::QuietEngineStart> quiet_;  // from the first load on
};

// Where the program finds the module: beside itself in the build, under its library folder
// when installed.
QString WebModuleFile();

}  // namespace tarvik::ui
