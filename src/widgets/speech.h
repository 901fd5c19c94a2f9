#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>

namespace tarvik::widgets {

// The voice that reads pages aloud. It lives in a module of its own with Qt's speech engine,
// which the program loads at the first request to read aloud. Every call returns at once: the
// engine is created and spoken to on a thread of the module's own, since speech-dispatcher can
// take seconds to answer, or never answer.
class Speech {
public:
    enum class Event {
        Loaded,       // the voice is ready; detail names it
        Unavailable,  // no voice can be had; detail says why, in the user's words
        Began,        // the utterance is being said
        Ended,        // the utterance was said, or silenced
        Failed,       // the utterance failed; detail says why, in the user's words
    };
    using Listener = std::function<void(Event event, int utterance, const QString& detail)>;

    virtual ~Speech() = default;
    // Events come to listener on the thread that set it, in the order they happened.
    virtual void SetListener(Listener listener) = 0;
    // Creates the engine unless it is there, and takes the Russian voice named voice, else the
    // first Russian one. A load that found no voice is tried afresh at the next call.
    virtual void Load(const QString& voice) = 0;
    // Silences whatever is said, then says text as utterance, at rate (-1 slowest, 0 normal,
    // 1 fastest).
    virtual void Say(int utterance, const QString& text, double rate) = 0;
    virtual void Silence() = 0;
};

}  // namespace tarvik::widgets

#define TARVIK_SPEECH_IID "example.tarvik.Speech/1"
Q_DECLARE_INTERFACE(tarvik::widgets::Speech, TARVIK_SPEECH_IID)
