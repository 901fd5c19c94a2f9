/*
 * Drives Qt's speech engine from the speech thread and reports back through report_, each report
 * tagged with the number of the text it belongs to. Load builds the engine once, with a Russian
 * locale and voice. Say keeps only the latest request in asked_ and speaks it at once when the
 * engine is idle. When the engine is busy, Say stops it and waits for Changed to see Ready, or for
 * the settle timer, before SayAsked speaks the request. A Say before a successful Load is dropped.
 */
#include "speech/voice.h"

#include <QLocale>
#include <QVoice>
#include <utility>

namespace tarvik::speech {
namespace {

using Event = widgets::Speech::Event;

// Half a second for a stopped engine to report Ready before the waiting text is spoken anyway.
constexpr int kSettleMs = 500;

// Gives a Russian phrase for each reason, followed by the engine's own text in parentheses when
// there is any, and ends with a period; NoError also has a phrase, so an error that comes without
// a reason is still worded.
QString Why(QTextToSpeech::ErrorReason reason, const QString& engineSays) {
    QString why;
    switch (reason) {
        case QTextToSpeech::ErrorReason::Initialization:
            why = QStringLiteral("синтезатор речи не запускается");
            break;
        case QTextToSpeech::ErrorReason::Configuration:
            why = QStringLiteral("голос не настроен");
            break;
        case QTextToSpeech::ErrorReason::Input:
            why = QStringLiteral("текст не удалось озвучить");
            break;
        case QTextToSpeech::ErrorReason::Playback:
            why = QStringLiteral("звук не воспроизводится");
            break;
        case QTextToSpeech::ErrorReason::NoError:
            why = QStringLiteral("синтезатор речи не отвечает");
            break;
    }
    return engineSays.isEmpty() ? why + QLatin1Char('.') : QStringLiteral("%1 (%2).").arg(why, engineSays);
}

}  // namespace

// The timer is a child of this, so it moves to the speech thread with the object; its single
// timeout clears busy_ and speaks what waits.
Voice::Voice(Report report) : report_(std::move(report)), settle_(this) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        busy_ = false;
        SayAsked();
    });
}

Voice::~Voice() { delete engine_; }

void Voice::Load(const QString& wanted) {
    // A second Load only reports the voice it already has; the newly wanted name is not applied.
    if (engine_) {
        report_(Event::Loaded, 0, engine_->voice().name());
        return;
    }
    // The engine of the highest priority: speech-dispatcher's on Linux.
    auto engine = std::make_unique<QTextToSpeech>();
    const QList<QLocale> locales = engine->availableLocales();
    QLocale russian;
    bool found = false;
    // The first Russian locale is taken, and any Russia one after it replaces it; for ru_UA then
    // ru_RU the result is ru_RU.
    for (const QLocale& locale : locales) {
        if (locale.language() != QLocale::Russian) continue;
        // Russia's own form first, when there are several.
        if (!found || locale.territory() == QLocale::Russia) russian = locale;
        found = true;
    }
    // An engine with no locales at all counts as one that does not start; the unique_ptr deletes
    // it on return.
    if (locales.isEmpty()) {
        report_(Event::Unavailable, 0,
                Why(QTextToSpeech::ErrorReason::Initialization, engine->errorString().isEmpty()
                                                                    ? QStringLiteral("speech-dispatcher")
                                                                    : engine->errorString()));
        return;
    }
    if (found) engine->setLocale(russian);
    // Without a Russian locale no voices are asked for, so the report is that there is no Russian
    // voice.
    const QList<QVoice> voices = found ? engine->availableVoices() : QList<QVoice>();
    if (voices.isEmpty()) {
        report_(Event::Unavailable, 0, QStringLiteral("нет русского голоса."));
        return;
    }
    // The first voice is the fallback when no voice has the wanted name.
    QVoice voice = voices.first();
    for (const QVoice& offered : voices) {
        if (offered.name() == wanted) voice = offered;
    }
    engine->setVoice(voice);
    engine_ = engine.release();
    engine_->setParent(this);
    connect(engine_, &QTextToSpeech::stateChanged, this, &Voice::Changed);
    report_(Event::Loaded, 0, voice.name());
}

void Voice::Say(int utterance, const QString& text, double rate) {
    if (!engine_) return;
    // A newer request replaces one still waiting.
    asked_ = Asked{utterance, text, rate};
    if (!busy_) {
        SayAsked();
        return;
    }
    engine_->stop();
    settle_.start();
}

void Voice::Silence() {
    asked_.reset();
    settle_.stop();
    // busy_ stays set until Ready arrives; with nothing waiting, that Ready then reports Ended.
    if (engine_ && busy_) engine_->stop();
}

void Voice::SayAsked() {
    if (!asked_) return;
    // asked_ is cleared before speaking, so that Changed sees nothing waiting for this text.
    const Asked asked = *std::exchange(asked_, std::nullopt);
    settle_.stop();
    // Both rates are shifted by 2 because qFuzzyCompare fails at zero; 0.0 against 0.0 compares as
    // 2.0 against 2.0, and the rate is not set again.
    if (!qFuzzyCompare(engine_->rate() + 2.0, asked.Rate + 2.0)) engine_->setRate(asked.Rate);
    utterance_ = asked.Utterance;
    busy_ = true;
    engine_->say(asked.Text);
}

void Voice::Changed(QTextToSpeech::State state) {
    switch (state) {
        case QTextToSpeech::Speaking:
            // The text being silenced may begin only now; the one asked next has not.
            if (!asked_) report_(Event::Began, utterance_, {});
            return;
        case QTextToSpeech::Ready:
            busy_ = false;
            // The silenced text's end is not reported; the waiting text is spoken in its place.
            if (asked_) {
                SayAsked();
            } else {
                report_(Event::Ended, utterance_, {});
            }
            return;
        case QTextToSpeech::Error:
            busy_ = false;
            report_(Event::Failed, utterance_, Why(engine_->errorReason(), engine_->errorString()));
            // Any text that waits is still tried after the failure.
            SayAsked();
            return;
        case QTextToSpeech::Paused:
            return;
    }
}

}  // namespace tarvik::speech
