#pragma once

#include <QObject>
#include <QTextToSpeech>
#include <QTimer>
#include <functional>
#include <optional>

#include "widgets/speech.h"

namespace tarvik::speech {

// Qt's speech engine and what is said with it. Lives on the module's speech thread, where every
// call into the engine may block for as long as speech-dispatcher takes.
class Voice final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Voice)

public:
    using Report = std::function<void(widgets::Speech::Event, int utterance, const QString& detail)>;
    explicit Voice(Report report);
    ~Voice() override;

    void Load(const QString& wanted);
    void Say(int utterance, const QString& text, double rate);
    void Silence();

private:
    struct Asked {
        int Utterance;
        QString Text;
        double Rate;
    };
    void Changed(QTextToSpeech::State state);
    void SayAsked();

    Report report_;
    QTextToSpeech* engine_ = nullptr;
    // Said and not yet heard to end: what is asked next waits for that end, so that the end of
    // the text silenced is not taken for the end of the next.
    bool busy_ = false;
    int utterance_ = 0;
    std::optional<Asked> asked_;
    // How long an end is waited for; an engine that reports none is then spoken to anyway.
    QTimer settle_;
};

}  // namespace tarvik::speech
