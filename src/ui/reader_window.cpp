/*
 * Builds the reader dialog: a rich-text view above a soft-key bar, a menu behind "Меню", and
 * keyboard shortcuts, with every entry kept in actions_ under its Tag. Commands from the menu, the
 * soft keys and most shortcuts pass through Run. Run calls RunCommand to act on the Reader engine
 * or the ReadingSession, lets ReadAloud follow page changes and catches exceptions. Open, OpenAt
 * or OpenFavourites must supply the engine before the window is shown. The first showEvent begins
 * the session, sets the menu from stored settings and shows the opening page. done closes the
 * session on every exit.
 */
#include "ui/reader_window.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "reader/html_to_text.h"
#include "reader/reader.h"
#include "reader/reading_session.h"
#include "ui/read_aloud.h"
#include "widgets/quit_key.h"
#include "widgets/rich_text_view.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::ui {
namespace {

// The screen a window without a parent on one is laid out for.
constexpr QRect kFallbackScreen(0, 0, 1280, 900);
// A page about a paperback's size, and the room it leaves at the screen's edges.
constexpr QSize kPageSize(640, 760);
constexpr QSize kScreenMargin(40, 60);

// Tags 305 to 309 give five sizes.
constexpr int kSizeCount = ReaderWindow::LargestTag - ReaderWindow::SmallestTag + 1;
// Tags 321 to 323 give three filter modes.
constexpr int kFilterCount = ReaderWindow::FilterExcludeTag - ReaderWindow::FilterOffTag + 1;

}  // namespace

ReaderWindow::ReaderWindow(ReadingSession& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      messages_(this),
      dialogs_(this),
      view_(new widgets::RichTextView(this)),
      keys_(new widgets::SoftKeyBar(this)) {
    setObjectName("ReaderWindow");
    setWindowTitle(QStringLiteral("Тарвик"));
    setFont(widgets::WindowFont());

    // ReadAloud must exist before BuildMenu, which calls its AddToMenu. It is a child of this
    // window.
    aloud_ = new ReadAloud(*this, session_.Program(), messages_);
    auto* menu = new QMenu(this);
    menu->setObjectName("readerMenu");
    BuildMenu(menu);
    BuildSoftKeys(menu);
    BuildShortcuts();

    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(view_, 1);
    layout->addWidget(keys_);

    // The view fills the window and takes the focus; its menu copies as Ctrl+C does.
    view_->EnableContextMenu();
    // The view's copy entry takes the same path as Ctrl+C with no selection.
    view_->SetPageCopier([this] { Run(CopyTag); });
    view_->setFocus();
    // The page shrinks to the screen less its margins. With the 1280x900 fallback the limit is
    // 1240x840, so 640x760 stays. A 1024x600 screen gives 984x540, so the page becomes 640x540.
    const QRect screen = parent && parent->screen() ? parent->screen()->availableGeometry() : kFallbackScreen;
    resize(kPageSize.boundedTo(screen.size() - kScreenMargin));
    widgets::CentreOnParent(this);
}

void ReaderWindow::BuildSoftKeys(QMenu* menu) {
    keys_->SetMenuKey(QStringLiteral("Меню"), MenuTag, menu);
    // The soft key "Далее" stands for an action of its own, so it is found by its tag like the rest.
    QPushButton* next = keys_->SetRightKey(QStringLiteral("Далее"), NextTag);
    // This action sits in no menu. It exists so that Action(NextTag), shortcuts and visibility
    // work as they do for menu entries.
    auto* nextAction = new QAction(QStringLiteral("Далее"), this);
    nextAction->setData(NextTag);
    actions_.insert(NextTag, nextAction);
    connect(nextAction, &QAction::triggered, this, [this] { Run(NextTag); });
    // Hiding the action, as SetMenuStates does for a single-item base, hides the soft key too.
    connect(nextAction, &QAction::visibleChanged, next,
            [next, nextAction] { next->setVisible(nextAction->isVisible()); });
    connect(keys_, &widgets::SoftKeyBar::rightPressed, nextAction, &QAction::trigger);
}

// The keys a desktop reader expects, beside the menu's access letters.
void ReaderWindow::BuildShortcuts() {
    const auto shortcut = [this](QKeySequence keys, int tag) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, tag] {
            // These shortcuts obey the action's state. A hidden Next makes the arrow keys do
            // nothing, and a disabled Favourite makes Ctrl+D do nothing.
            if (Action(tag)->isVisible() && Action(tag)->isEnabled()) Run(tag);
        });
    };
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_PageDown)})
        shortcut(keys, NextTag);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Left), QKeySequence(Qt::SHIFT | Qt::Key_Space), QKeySequence(Qt::Key_PageUp)})
        shortcut(keys, PreviousTag);
    shortcut(QKeySequence::Find, FindTag);
    shortcut(QKeySequence::FindNext, FindNextTag);
    // Esc stops reading aloud first, then leaves full screen, and closes the reader after.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] {
        if (aloud_->Stop()) return;
        if (isFullScreen()) {
            setWindowState(windowState() & ~Qt::WindowFullScreen);
        } else {
            Run(CloseTag);
        }
    });
    // The quit key calls done directly, which still closes the session.
    widgets::QuitOnQuitKey(this, [this] { done(Accepted); });
    shortcut(QKeySequence::Close, CloseTag);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), FavouriteTag);
    // Commands bound here skip the visible and enabled check that the shortcut lambda makes.
    const auto command = [this](QKeySequence keys, auto run) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, run);
    };
    command(QKeySequence::ZoomIn, [this] { Run(LargerTag); });
    command(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { Run(LargerTag); });
    command(QKeySequence::ZoomOut, [this] { Run(SmallerTag); });
    // Triggering the entry moves the size check and reaches Run through the entry's triggered
    // connection.
    command(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { Action(MiddleTag)->trigger(); });
    command(QKeySequence(Qt::Key_F11), [this] { Action(FullScreenTag)->trigger(); });
    command(QKeySequence::Copy, [this] {
        // A selection copies only the selected text. Otherwise Run(CopyTag) copies the whole page,
        // even though the Copy entry is hidden.
        if (view_->textCursor().hasSelection()) {
            view_->copy();
        } else {
            Run(CopyTag);
        }
    });
}

ReaderWindow::~ReaderWindow() = default;

QAction* ReaderWindow::AddAction(QMenu* menu, int tag, const QString& text) {
    // An empty text makes a separator. It is still stored under its tag, so SetMenuStates can hide
    // it, but it runs no command.
    QAction* action = text.isEmpty() ? menu->addSeparator() : menu->addAction(text);
    action->setData(tag);
    actions_.insert(tag, action);
    if (!text.isEmpty()) connect(action, &QAction::triggered, this, [this, tag] { Run(tag); });
    return action;
}

// Each entry shows the key that runs it with the menu closed.
void ReaderWindow::BuildMenu(QMenu* menu) {
    widgets::ShowShortcut(AddAction(menu, PreviousTag, QStringLiteral("На&зад")), QKeySequence(Qt::Key_Left));
    AddAction(menu, SeparatorTag, QString());
    AddAction(menu, NightModeTag, QStringLiteral("&Ночной режим"))->setCheckable(true);
    // Checked until SetMenuStates sets it from the stored settings.
    Action(NightModeTag)->setChecked(true);
    BuildSizeMenu(menu);
    BuildFilterMenu(menu);
    QAction* fullScreen = AddAction(menu, FullScreenTag, QStringLiteral("Во &весь экран"));
    fullScreen->setCheckable(true);
    widgets::ShowShortcut(fullScreen, QKeySequence(Qt::Key_F11));

    AddAction(menu, CopyTag, QStringLiteral("&Копировать"));
    widgets::ShowShortcut(AddAction(menu, FindTag, QStringLiteral("Н&айти")), QKeySequence::Find);
    widgets::ShowShortcut(AddAction(menu, FindNextTag, QStringLiteral("Найти &далее")),
                          QKeySequence::FindNext);
    AddAction(menu, FavouriteTag, QStringLiteral("В &избранное"))->setCheckable(true);
    widgets::ShowShortcut(Action(FavouriteTag), QKeySequence(Qt::CTRL | Qt::Key_D));
    Action(FavouriteTag)->setEnabled(false);  // until an item is shown
    // The reading-aloud entries go between Favourite and Close.
    aloud_->AddToMenu(menu);
    menu->addSeparator();
    widgets::ShowShortcut(AddAction(menu, CloseTag, QStringLiteral("За&крыть")),
                          QKeySequence(Qt::Key_Escape));

    // Nothing later enables excluding or shows copying.
    Action(FilterExcludeTag)->setEnabled(false);
    Action(CopyTag)->setEnabled(false);
    Action(CopyTag)->setVisible(false);
}

// The five sizes, one checked, and a step up or down from the one checked.
void ReaderWindow::BuildSizeMenu(QMenu* menu) {
    QMenu* sizes = menu->addMenu(QStringLiteral("&Размер шрифта"));
    sizes->menuAction()->setData(FontSizeTag);
    actions_.insert(FontSizeTag, sizes->menuAction());
    auto* sizeGroup = new QActionGroup(this);
    const QString sizeTexts[kSizeCount] = {QStringLiteral("Самый м&елкий"), QStringLiteral("&Мелкий"),
                                           QStringLiteral("&Средний"), QStringLiteral("&Крупный"),
                                           QStringLiteral("Самый к&рупный")};
    // The tag is 305 + i, so the middle entry (i = 2) is MiddleTag, 307.
    for (int i = 0; i < kSizeCount; ++i) {
        QAction* size = AddAction(sizes, SmallestTag + i, sizeTexts[i]);
        size->setCheckable(true);
        sizeGroup->addAction(size);
    }
    Action(MiddleTag)->setChecked(true);
    widgets::ShowShortcut(Action(MiddleTag), QKeySequence(Qt::CTRL | Qt::Key_0));
    sizes->addSeparator();
    widgets::ShowShortcut(AddAction(sizes, LargerTag, QStringLiteral("&Увеличить")), QKeySequence::ZoomIn);
    widgets::ShowShortcut(AddAction(sizes, SmallerTag, QStringLiteral("Уме&ньшить")), QKeySequence::ZoomOut);
}

void ReaderWindow::BuildFilterMenu(QMenu* menu) {
    QMenu* filter = menu->addMenu(QStringLiteral("Ан&тимат"));
    filter->menuAction()->setData(AntiMatTag);
    actions_.insert(AntiMatTag, filter->menuAction());
    auto* filterGroup = new QActionGroup(this);
    const QString filterTexts[kFilterCount] = {QStringLiteral("В&ыключен"), QStringLiteral("&Звездочки"),
                                               QStringLiteral("&Исключить")};
    for (int i = 0; i < kFilterCount; ++i) {
        // i is also the AntiMatMode value that RunCommand derives from tag - FilterOffTag.
        QAction* mode = AddAction(filter, FilterOffTag + i, filterTexts[i]);
        mode->setCheckable(true);
        filterGroup->addAction(mode);
    }
    Action(FilterOffTag)->setChecked(true);
}

// The services refer to the window's own members and live only as long as the window.
ReaderServices ReaderWindow::Services() { return ReaderServices{*view_, messages_, dialogs_}; }

bool ReaderWindow::Take(std::unique_ptr<Reader> reader) {
    reader_ = std::move(reader);
    // A failed open also drops any engine held before.
    return reader_ != nullptr;
}

bool ReaderWindow::Open(int index) { return Take(session_.Open(index, Services())); }

bool ReaderWindow::OpenAt(int index, std::int32_t item) {
    return Take(session_.OpenAt(index, item, Services()));
}

bool ReaderWindow::OpenFavourites() { return Take(session_.OpenFavourites(Services())); }

void ReaderWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The setup below runs on the first showing only, and only when an engine was opened.
    if (shown_ || !reader_) return;
    shown_ = true;
    session_.Begin(*reader_);
    SetMenuStates();
    ShowNightBackground(session_.Program().Settings.NightMode);
    reader_->ShowOpeningPage();
    ShowFavouriteState();
}

void ReaderWindow::SetMenuStates() {
    // A single-item base hides moving, finding and the separator that goes with them.
    const bool moves = reader_->State().ItemList.size() > 1;
    for (const int tag : {NextTag, PreviousTag, SeparatorTag, FindTag, FindNextTag})
        Action(tag)->setVisible(moves);
    const ReaderSettings& settings = session_.Program().Settings;
    Action(NightModeTag)->setChecked(settings.NightMode);
    const std::int32_t size = settings.FontSize;
    // A stored size outside 0 to 4, such as 7, leaves the default Middle check.
    if (size >= 0 && size <= LargestTag - SmallestTag) Action(SmallestTag + size)->setChecked(true);
    Action(AntiMatTag)->setVisible(ReadingSession::OffersFilter(*reader_));
    const auto mode = static_cast<std::int32_t>(settings.AntiMat);
    // A mode outside 0 to 2 likewise keeps the Off check.
    if (mode >= 0 && mode <= FilterExcludeTag - FilterOffTag) Action(FilterOffTag + mode)->setChecked(true);
}

// The menu, the soft keys and the shortcuts come here from the event loop, which no exception
// may reach. The engine reports memory short for a page or a search itself; anything else that
// fails a command is reported here.
void ReaderWindow::Run(int tag) {
    try {
        RunCommand(tag);
        // After each command, reading aloud learns whether the page changed.
        aloud_->PageShown();
    } catch (const std::exception&) {
        // Showing the box may throw too, and nothing may reach the event loop.
        try {
            messages_.Show(Reader::kPageFailed, MessageIcon::Error);
        } catch (const std::exception&) {
        }
    }
}

void ReaderWindow::RunCommand(int tag) {
    // Without an engine, every command, Close included, does nothing.
    if (!reader_) return;
    // Tags 305 to 309 become sizes 0 to 4 for the session.
    if (tag >= SmallestTag && tag <= LargestTag) {
        session_.SetFontSize(tag - SmallestTag, *view_);
        return;
    }
    if (tag >= FilterOffTag && tag <= FilterExcludeTag) {
        session_.SetFilterMode(static_cast<AntiMatMode>(tag - FilterOffTag));
        return;
    }
    switch (tag) {
        case NextTag:
            reader_->ShowNext();
            break;
        case PreviousTag:
            reader_->ShowPrevious();
            break;
        case NightModeTag:
            // The background changes before the engine draws the night page.
            ShowNightBackground(Action(NightModeTag)->isChecked());
            reader_->SwitchNightMode(Action(NightModeTag)->isChecked());
            break;
        case CopyTag:
            CopyPage(session_.Program().LastPageHtml, clipboard_);
            break;
        case FindTag:
            reader_->Find();
            // Focus returns to the view after the search.
            view_->setFocus();
            break;
        case FindNextTag:
            reader_->FindNext();
            view_->setFocus();
            break;
        case LargerTag:
            StepFontSize(+1);
            break;
        case SmallerTag:
            StepFontSize(-1);
            break;
        case FullScreenTag:
            setWindowState(Action(FullScreenTag)->isChecked() ? windowState() | Qt::WindowFullScreen
                                                              : windowState() & ~Qt::WindowFullScreen);
            break;
        case FavouriteTag:
            // Only a failed save is reported; success changes the check below.
            if (!session_.ToggleFavourite(*reader_)) messages_.Show(kFavouritesNotSaved, MessageIcon::Error);
            break;
        case CloseTag:
            accept();
            break;
    }
    // Size and filter commands return early, so they do not refresh the favourite mark.
    ShowFavouriteState();
}

// Checked while the item shown is a favourite; the description page cannot be one.
void ReaderWindow::ShowFavouriteState() {
    // With no engine, the default mark disables and unchecks the entry.
    const FavouriteMark mark = reader_ ? session_.MarkOf(*reader_) : FavouriteMark{};
    Action(FavouriteTag)->setEnabled(mark.Possible);
    Action(FavouriteTag)->setChecked(mark.Kept);
}

// Ctrl+plus and Ctrl+minus choose the next size entry up or down, as the menu would.
void ReaderWindow::StepFontSize(int step) {
    // An out-of-range stored size is clamped first. For example, stored 7 becomes 4, and +1 stays
    // 4, so Largest is triggered. Triggering updates the group's check and runs the command.
    const int shown = std::clamp(session_.Program().Settings.FontSize, 0, LargestTag - SmallestTag);
    Action(SmallestTag + std::clamp(shown + step, 0, LargestTag - SmallestTag))->trigger();
}

// The full-screen entry stays checked while the window is full screen, however it got there.
void ReaderWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Full screen left by Esc or the window system unchecks the entry.
    if (event->type() == QEvent::WindowStateChange) Action(FullScreenTag)->setChecked(isFullScreen());
}

// Between two night pages the view shows black, not a white flash.
void ReaderWindow::ShowNightBackground(bool nightMode) {
    view_->SetBackground(nightMode ? Qt::black : Qt::white);
}

// Every way of closing passes here: the menu, the title-bar button, Esc and the system.
void ReaderWindow::done(int result) {
    // The session closes the engine before the dialog's result is set, on every way out.
    if (reader_) session_.Close(*reader_);
    QDialog::done(result);
}

}  // namespace tarvik::ui
