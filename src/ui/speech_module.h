#pragma once

#include <QString>

namespace tarvik::widgets {
class Speech;
}

namespace tarvik::ui {

// The voice of the run, from the module of reading aloud, loaded at the first request and kept
// for the run; nothing when the module is missing or broken, and error then says why.
widgets::Speech* LoadSpeech(QString& error);

// Names the module's file in place of the program's own: beside the program in the build, under
// its library folder when installed. Tests call it before the first request.
void UseSpeechModule(const QString& file);

}  // namespace tarvik::ui
