#pragma once

#include <QtGlobal>

namespace tarvik::widgets {

// Keeps the browser engine's start-up lines off the console while it lives. The engine starts
// from the module of the web windows inside a program that shares no GL contexts (sharing them
// would map a GL driver for every reading, which has no use for one) and says so as it loads
// and starts; it draws in software then, as it does anyway without a GPU. Those lines are for
// the developers of programs that want the GPU, not for users. Every other line passes.
class QuietEngineStart final {
public:
    QuietEngineStart();
    ~QuietEngineStart();
    QuietEngineStart(const QuietEngineStart&) = delete;
    QuietEngineStart& operator=(const QuietEngineStart&) = delete;

private:
    QtMessageHandler passOn_;
};

}  // namespace tarvik::widgets
