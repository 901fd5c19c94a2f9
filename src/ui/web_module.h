#pragma once

#include <QPluginLoader>
#include <QString>

namespace tarvik::widgets {
class WebWindows;
}

namespace tarvik::ui {

// The module of the web windows, loaded at the first question and kept for the run.
class WebModule final {
public:
    explicit WebModule(QString file) : loader_(file) {}

    // The web windows; nothing when the module is missing or broken, and Error() says why.
    widgets::WebWindows* Windows();
    QString Error() const { return error_; }

private:
    QPluginLoader loader_;
    QString error_;
};

// Where the program finds the module: beside itself in the build, under its library folder
// when installed.
QString WebModuleFile();

}  // namespace tarvik::ui
