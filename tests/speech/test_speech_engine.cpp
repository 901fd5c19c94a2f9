// A speech engine for the tests, found through QT_PLUGIN_PATH ahead of speech-dispatcher's. It
// writes what it is asked into the file TARVIK_TEST_SPEECH_LOG, a line each: "say RATE VOICE
// TEXT" (line breaks in TEXT as "\n"), "stop", "end" when a text ends, "error". How it behaves
// is read from TARVIK_TEST_SPEECH at each call, so that a test changes it on the way:
//   speaks   each text ends after 12 ms a character (the default)
//   silent   each text ends as soon as it begins
//   never    a text begins and never ends, as with no sound server
//   fails    every say() is an error, as without speech-dispatcher
//   english  only an English voice is offered (read when the engine is created)
//   none     no voice at all, as when speech-dispatcher cannot be reached (the same)
#include <QFile>
#include <QLocale>
#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QTimer>
#include <QVoice>

namespace {

QByteArray Mode() { return qgetenv("TARVIK_TEST_SPEECH"); }

void Log(const QString& line) {
    QFile file(QString::fromLocal8Bit(qgetenv("TARVIK_TEST_SPEECH_LOG")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::Append)) return;
    QString text = line;
    file.write(
        text.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QString()).toUtf8() +
        '\n');
}

class TestEngine final : public QTextToSpeechEngine {
    Q_OBJECT

public:
    TestEngine() {
        end_.setSingleShot(true);
        connect(&end_, &QTimer::timeout, this, [this] {
            Log(QStringLiteral("end"));
            Set(QTextToSpeech::Ready);
        });
        if (Mode() == "none") return;
        if (Mode() != "english") {
            const QLocale russian(QLocale::Russian, QLocale::Russia);
            voices_ << createVoice(QStringLiteral("Тестовый"), russian, QVoice::Female, QVoice::Adult, {})
                    << createVoice(QStringLiteral("Второй"), russian, QVoice::Male, QVoice::Adult, {});
        }
        voices_ << createVoice(QStringLiteral("Test"), QLocale(QLocale::English, QLocale::UnitedStates),
                               QVoice::Male, QVoice::Adult, {});
        voice_ = voices_.last();
    }

    QList<QLocale> availableLocales() const override {
        QList<QLocale> locales;
        for (const QVoice& voice : voices_)
            if (!locales.contains(voice.locale())) locales << voice.locale();
        return locales;
    }
    QList<QVoice> availableVoices() const override {
        QList<QVoice> voices;
        for (const QVoice& voice : voices_)
            if (voice.locale() == voice_.locale()) voices << voice;
        return voices;
    }

    void say(const QString& text) override {
        if (Mode() == "fails") {
            Log(QStringLiteral("error"));
            state_ = QTextToSpeech::Error;
            emit stateChanged(state_);
            emit errorOccurred(QTextToSpeech::ErrorReason::Initialization,
                               QStringLiteral("Connection to speech-dispatcher failed"));
            return;
        }
        if (state_ == QTextToSpeech::Speaking) stop(QTextToSpeech::BoundaryHint::Default);
        Log(QStringLiteral("say %1 %2 %3").arg(rate_).arg(voice_.name(), text));
        Set(QTextToSpeech::Speaking);
        if (Mode() == "never") return;
        end_.start(Mode() == "silent" ? 0 : 12 * static_cast<int>(text.size()));
    }
    void stop(QTextToSpeech::BoundaryHint) override {
        if (state_ != QTextToSpeech::Speaking) return;
        Log(QStringLiteral("stop"));
        end_.stop();
        Set(QTextToSpeech::Ready);
    }
    void pause(QTextToSpeech::BoundaryHint) override {}
    void resume() override {}

    double rate() const override { return rate_; }
    bool setRate(double rate) override {
        rate_ = rate;
        return true;
    }
    double pitch() const override { return 0; }
    bool setPitch(double) override { return false; }
    QLocale locale() const override { return voice_.locale(); }
    bool setLocale(const QLocale& locale) override {
        for (const QVoice& voice : voices_) {
            if (voice.locale() != locale) continue;
            voice_ = voice;
            return true;
        }
        return false;
    }
    double volume() const override { return 1; }
    bool setVolume(double) override { return false; }
    QVoice voice() const override { return voice_; }
    bool setVoice(const QVoice& voice) override {
        voice_ = voice;
        return true;
    }
    QTextToSpeech::State state() const override { return state_; }
    QTextToSpeech::ErrorReason errorReason() const override {
        return state_ == QTextToSpeech::Error ? QTextToSpeech::ErrorReason::Initialization
                                              : QTextToSpeech::ErrorReason::NoError;
    }
    QString errorString() const override {
        return state_ == QTextToSpeech::Error ? QStringLiteral("Connection to speech-dispatcher failed")
                                              : QString();
    }

private:
    void Set(QTextToSpeech::State state) {
        state_ = state;
        emit stateChanged(state);
    }

    QList<QVoice> voices_;
    QVoice voice_;
    double rate_ = 0;
    QTextToSpeech::State state_ = QTextToSpeech::Ready;
    QTimer end_;
};

class TestEnginePlugin final : public QObject, public QTextToSpeechPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "test_speech_engine.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine* createTextToSpeechEngine(const QVariantMap&, QObject* parent,
                                                  QString*) const override {
        auto* engine = new TestEngine;
        engine->setParent(parent);
        return engine;
    }
};

}  // namespace

#include "test_speech_engine.moc"
