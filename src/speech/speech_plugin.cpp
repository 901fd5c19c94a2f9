// The module of reading aloud: the program loads it with QPluginLoader at the first request to
// read aloud, so that nothing of speech is mapped before. Qt's speech engine lives on a thread of
// the module's own for the rest of the run.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include "speech/voice.h"
#include "widgets/speech.h"

namespace tarvik::speech {

class SpeechPlugin final : public QObject, public widgets::Speech {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVIK_SPEECH_IID)
    Q_INTERFACES(tarvik::widgets::Speech)

public:
    SpeechPlugin() {
        voice_ = new Voice([this](Event event, int utterance, const QString& detail) {
            // From the speech thread to the listener's.
            QMetaObject::invokeMethod(
                this,
                [this, event, utterance, detail] {
                    if (listener_) listener_(event, utterance, detail);
                },
                Qt::QueuedConnection);
        });
        thread_->setObjectName(QStringLiteral("speech"));
        voice_->moveToThread(thread_);
        thread_->start();
        running = this;
        qAddPostRoutine(EndSpeechThread);
    }

    void SetListener(Listener listener) override { listener_ = std::move(listener); }
    void Load(const QString& voice) override {
        QMetaObject::invokeMethod(voice_, [v = voice_, voice] { v->Load(voice); });
    }
    void Say(int utterance, const QString& text, double rate) override {
        QMetaObject::invokeMethod(voice_,
                                  [v = voice_, utterance, text, rate] { v->Say(utterance, text, rate); });
    }
    void Silence() override {
        QMetaObject::invokeMethod(voice_, [v = voice_] { v->Silence(); });
    }

private:
    // As the application ends: the engine is let go on its thread, which then ends. A thread held
    // up in speech-dispatcher is left to the end of the process rather than waited for.
    static void EndSpeechThread() {
        if (!running) return;
        QThread* thread = running->thread_;
        QMetaObject::invokeMethod(running->voice_, [v = running->voice_] {
            delete v;
            QThread::currentThread()->quit();
        });
        running = nullptr;
        if (thread->wait(QDeadlineTimer(kEndWaitMs))) delete thread;
    }

    static constexpr int kEndWaitMs = 2000;
    static inline SpeechPlugin* running = nullptr;
    QThread* thread_ = new QThread;
    Voice* voice_;
    Listener listener_;
};

}  // namespace tarvik::speech

#include "speech_plugin.moc"
