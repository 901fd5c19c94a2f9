/*
 * Connects the ReadingAloud state machine to a reader window and the speech module. The menu
 * entries, Ctrl+R, the watchdog timer and the module's events each ask reading_ for an AloudStep,
 * and Do carries that step out. Carrying it out means silencing, turning the page through the
 * window's Next action, loading the module on demand, saying text with the watchdog armed,
 * relabelling the menu entry and reporting. Heard feeds the module's events back into reading_.
 * The voice-loaded flag lives at file scope, so it outlasts each window.
 */
#include "ui/read_aloud.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include "reader/html_to_text.h"
#include "reader/platform.h"
#include "reader/program_state.h"
#include "reader/reader.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/speech_module.h"
#include "widgets/quit_key.h"

namespace tarvik::ui {
namespace {

const QKeySequence kReadAloudKey(Qt::CTRL | Qt::Key_R);

// The engine's rate for each choice: espeak-ng's 170 words a minute become about 140 and 250.
double EngineRate(std::int32_t choice) {
    // Only -1 and 1 change the rate; any other stored choice, such as 2, speaks at 0.0, the normal
    // rate.
    if (choice == -1) return -0.3;
    if (choice == 1) return 0.3;
    return 0.0;
}

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// Whether the module's voice is loaded: it is kept for the run, across reader windows.
bool voiceLoaded = false;

}  // namespace

ReadAloud::ReadAloud(ReaderWindow& window, ProgramState& program, MessageBox& messages)
    : QObject(&window), window_(window), program_(program), messages_(messages) {
    // The watchdog is single-shot and is restarted by each Say, so it measures only the utterance
    // last asked for.
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        // A voice that never loaded is no voice; one that loaded and never ended has stalled.
        Do(voiceLoaded ? reading_.TimeRanOut(utterance_) : reading_.Failed(u"синтезатор речи не отвечает."));
    });
    // Ctrl+R triggers the menu action, so the key and the menu take one path. This assumes
    // AddToMenu has already inserted that action.
    connect(new QShortcut(kReadAloudKey, &window), &QShortcut::activated, this,
            [this] { Action(ReadAloudTag)->trigger(); });
    // When the window finishes, any reading is stopped.
    connect(&window, &QDialog::finished, this, [this] { Stop(); });
}

ReadAloud::~ReadAloud() {
    // Silences the engine only when something is being read and the module was ever loaded.
    if (reading_.Reading() && speech_) speech_->Silence();
}

void ReadAloud::AddToMenu(QMenu* menu) {
    QAction* toggle = menu->addAction(QStringLiteral("&Читать вслух"));
    toggle->setData(ReadAloudTag);
    widgets::ShowShortcut(toggle, kReadAloudKey);
    actions_.insert(ReadAloudTag, toggle);
    connect(toggle, &QAction::triggered, this, [this] { Do(reading_.Toggle(Page())); });

    QMenu* rates = menu->addMenu(QStringLiteral("&Скорость речи"));
    rates->menuAction()->setData(SpeechRateTag);
    actions_.insert(SpeechRateTag, rates->menuAction());
    auto* group = new QActionGroup(this);
    const QString texts[] = {QStringLiteral("&Медленнее"), QStringLiteral("&Обычная"),
                             QStringLiteral("&Быстрее")};
    // Tags 342 to 344 index the texts through tag - SlowerTag (0 to 2) and become rates through
    // tag - NormalRateTag (-1, 0, 1).
    for (int tag = SlowerTag; tag <= FasterTag; ++tag) {
        QAction* rate = rates->addAction(texts[tag - SlowerTag]);
        rate->setData(tag);
        rate->setCheckable(true);
        group->addAction(rate);
        actions_.insert(tag, rate);
        connect(rate, &QAction::triggered, this, [this, tag] { SetRate(tag - NormalRateTag); });
    }
    // The check is refreshed before each showing, because the setting lives in ProgramState rather
    // than here; ShowRate below sets the first check.
    connect(rates, &QMenu::aboutToShow, this, &ReadAloud::ShowRate);
    ShowRate();
}

// The stored rate has the check; one outside the three leaves the menu without one and speaks
// at the normal rate.
void ReadAloud::ShowRate() {
    const std::int32_t rate = program_.Settings.SpeechRate;
    // A stored rate such as 5 matches no tag, so no entry is checked.
    for (int tag = SlowerTag; tag <= FasterTag; ++tag) Action(tag)->setChecked(tag - NormalRateTag == rate);
}

// A new rate is heard at once: the text being read starts again at it.
void ReadAloud::SetRate(int rate) {
    program_.Settings.SpeechRate = rate;
    ShowRate();
    if (reading_.Reading()) Do(reading_.Again());
}

bool ReadAloud::Stop() {
    if (!reading_.Reading()) return false;
    Do(reading_.Stop());
    return true;
}

void ReadAloud::PageShown() {
    if (reading_.Reading()) Do(reading_.PageShown(Page()));
}

AloudPage ReadAloud::Page() const {
    AloudPage page;
    const Reader* reader = window_.Engine();
    // With no engine, the page stays default-built.
    if (!reader) return page;
    page.Position = reader->State().Position;
    page.Item = reader->ShownItem();
    page.Count = static_cast<std::int32_t>(reader->State().ItemList.size());
    // The text comes from the last page's HTML made plain, with asterisk masking only in Stars
    // mode.
    page.Text =
        SpokenText(HtmlToPlainText(program_.LastPageHtml), program_.Settings.AntiMat == AntiMatMode::Stars);
    return page;
}

void ReadAloud::Do(AloudStep step) {
    // The watchdog is stopped together with the voice, so a timeout from the silenced utterance
    // cannot fire later.
    if (step.Silence) {
        watchdog_.stop();
        if (speech_) speech_->Silence();
    }
    // The Next action goes through the window's Run, which calls PageShown. So reading_ hears of
    // the new page within this call, before the rest of this step runs.
    if (step.TurnPage) window_.Action(ReaderWindow::NextTag)->trigger();
    if (step.Say) {
        // The module is loaded at the first Say only. A failed load replaces the step with a
        // Failed step, which is why Say is tested again below.
        if (!speech_) {
            QString error;
            speech_ = LoadSpeech(error);
            if (!speech_)
                step = reading_.Failed(
                    ToU16(QStringLiteral("модуль чтения вслух не загружается (%1).").arg(error)));
        }
    }
    if (step.Say) {
        QPointer<ReadAloud> self(this);
        // The listener is set again for each Say. QPointer drops events that arrive after this
        // object is gone.
        speech_->SetListener([self](widgets::Speech::Event event, int utterance, const QString& detail) {
            if (self) self->Heard(event, utterance, detail);
        });
        // The voice loads only once per run. The busy cursor stays until Heard receives Loaded or
        // Unavailable.
        if (!voiceLoaded) {
            window_.setCursor(Qt::BusyCursor);
            speech_->Load(StoredText("SpeechVoice"));
        }
        // Remembered so that Heard can ignore failures of earlier utterances.
        utterance_ = step.Utterance;
        speech_->Say(step.Utterance, QString::fromStdU16String(step.Text),
                     EngineRate(program_.Settings.SpeechRate));
        said_.start();
        // Loading the voice extends the limit. For example, a budget of 8000 ms with no voice
        // loaded gives 38000 ms.
        watchdog_.start(static_cast<int>(step.Budget.count()) + (voiceLoaded ? 0 : kLoadingMs));
    }
    // The label follows the state after the step, so it reads "stop" while reading.
    Action(ReadAloudTag)
        ->setText(reading_.Reading() ? QStringLiteral("&Остановить чтение")
                                     : QStringLiteral("&Читать вслух"));
    if (!step.Report.empty()) messages_.Show(step.Report, MessageIcon::Exclamation);
}

void ReadAloud::Heard(widgets::Speech::Event event, int utterance, const QString& detail) {
    using Event = widgets::Speech::Event;
    switch (event) {
        case Event::Loaded:
            voiceLoaded = true;
            window_.unsetCursor();
            return;
        case Event::Unavailable:
            // Clearing the flag makes the next Say load the voice again.
            voiceLoaded = false;
            window_.unsetCursor();
            Do(reading_.Failed(ToU16(detail)));
            return;
        case Event::Began:
            return;
        case Event::Ended:
            // The time since the Say call lets reading_ judge how the utterance ended.
            Do(reading_.Ended(utterance, std::chrono::milliseconds(said_.elapsed())));
            return;
        case Event::Failed:
            // Only the utterance last asked for can fail the reading.
            if (utterance == utterance_) Do(reading_.Failed(ToU16(detail)));
            return;
    }
}

}  // namespace tarvik::ui
