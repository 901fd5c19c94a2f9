#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include "reader/reading_aloud.h"
#include "widgets/speech.h"

class QAction;
class QMenu;

namespace tarvik {
class MessageBox;
struct ProgramState;
}  // namespace tarvik

namespace tarvik::ui {

class ReaderWindow;

// Reading aloud in a reader window: the entries "Читать вслух" (Ctrl+R) and "Скорость речи" of
// its menu, the voice from the speech module, loaded at the first request, and the watchdog.
// ReadingAloud decides what is said and when pages turn; this speaks and shows.
class ReadAloud final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadAloud)

public:
    enum Tag {
        ReadAloudTag = 340,
        SpeechRateTag = 341,
        SlowerTag = 342,
        NormalRateTag = 343,
        FasterTag = 344
    };

    // The window's child; program and messages must outlive it.
    ReadAloud(ReaderWindow& window, ProgramState& program, MessageBox& messages);
    ~ReadAloud() override;

    // Adds "Читать вслух" and "Скорость речи" to the reader's menu.
    void AddToMenu(QMenu* menu);
    // Stops the reading, as Esc does; false when there was none.
    bool Stop();
    // After each command of the window: a page turned while reading is read from its start.
    void PageShown();

    QAction* Action(int tag) const { return actions_.value(tag); }
    bool Reading() const { return reading_.Reading(); }

    // How long a voice may take to load, beyond the watchdog's budget for its first text.
    static constexpr int kLoadingMs = 30000;

private:
    AloudPage Page() const;
    void Do(AloudStep step);
    void Heard(widgets::Speech::Event event, int utterance, const QString& detail);
    void ShowRate();
    void SetRate(int rate);

    ReaderWindow& window_;
    ProgramState& program_;
    MessageBox& messages_;
    QHash<int, QAction*> actions_;
    ReadingAloud reading_;
    widgets::Speech* speech_ = nullptr;
    int utterance_ = 0;   // the one last asked for
    QElapsedTimer said_;  // since it was asked for
    QTimer watchdog_;
};

}  // namespace tarvik::ui
