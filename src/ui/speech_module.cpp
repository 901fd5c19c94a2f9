/*
 * Locates and loads the reading-aloud plugin once per run. The file is the one named by
 * UseSpeechModule if any, else the build's copy beside the program, else the installed one.
 * LoadSpeech fixes that choice at its first call.
 */
#include "ui/speech_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

#include "widgets/speech.h"

namespace tarvik::ui {
namespace {

QString moduleFile;

QString SpeechModuleFile() {
    if (!moduleFile.isEmpty()) return moduleFile;
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_SPEECH_MODULE_NAME);
    if (QFileInfo::exists(beside)) return beside;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_SPEECH_MODULE_INSTALLED);
}

}  // namespace

widgets::Speech* LoadSpeech(QString& error) {
    // Kept for the run, as the engine in it is; never unloaded.
    static QPluginLoader* loader = nullptr;
    // The loader is made, and its file chosen, on the first call only, so UseSpeechModule has
    // effect only before that call.
    if (!loader) loader = new QPluginLoader(SpeechModuleFile());
    QObject* instance = loader->instance();
    auto* speech = qobject_cast<widgets::Speech*>(instance);
    if (!speech)
        error = instance ? QStringLiteral("%1: not the module of reading aloud").arg(loader->fileName())
                         : loader->errorString();
    return speech;
}

void UseSpeechModule(const QString& file) { moduleFile = file; }

}  // namespace tarvik::ui
