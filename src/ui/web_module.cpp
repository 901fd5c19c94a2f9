/*
 * Loads the web-windows plugin on demand and locates its file. Windows silences the engine's
 * start-up output before the first load. It installs the engine's Russian texts on the call where
 * the plugin first loads.
 */
#include "ui/web_module.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ui/russian_texts.h"
#include "widgets/quiet_engine_start.h"
#include "widgets/web_windows.h"

namespace tarvik::ui {

widgets::WebWindows* WebModule::Windows() {
    // The engine speaks as it loads and again as its first page starts.
    if (!quiet_) quiet_ = std::make_unique<widgets::QuietEngineStart>();
    // Read before instance(), which loads the module, so the translation is installed once rather
    // than on every call.
    const bool loaded = loader_.isLoaded();
    QObject* instance = loader_.instance();
    if (!loaded && instance) SpeakRussianOnTheWeb();
    auto* windows = qobject_cast<widgets::WebWindows*>(instance);
    if (!windows)
        error_ = instance ? QStringLiteral("%1: not the module of the web windows").arg(loader_.fileName())
                          : loader_.errorString();
    return windows;
}

QString WebModuleFile() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_WEB_MODULE_NAME);
    if (QFileInfo::exists(beside)) return beside;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_WEB_MODULE_INSTALLED);
}

}  // namespace tarvik::ui
