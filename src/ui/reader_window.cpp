#include "ui/reader_window.h"

#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <algorithm>

#include "base/header.h"
#include "base/item_loading.h"
#include "reader/favourites_reading.h"
#include "reader/html_to_text.h"
#include "reader/page_renderer.h"
#include "reader/reader.h"
#include "reader/reader_settings.h"
#include "reader/reading_place.h"
#include "web/html_view.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::ui {

ReaderWindow::ReaderWindow(ProgramState& program, const BaseCatalogue& catalogue, SettingsStore& settings,
                           QWidget* parent)
    : QDialog(parent),
      program_(program),
      catalogue_(catalogue),
      settings_(settings),
      messages_(this),
      dialogs_(this),
      view_(new web::HtmlView(web::HtmlView::Kind::ReaderPages, this)),
      keys_(new widgets::SoftKeyBar(this)) {
    setObjectName("ReaderWindow");
    setWindowTitle(QStringLiteral("Тарвик"));
    setFont(widgets::WindowFont());

    auto* menu = new QMenu(this);
    menu->setObjectName("readerMenu");
    BuildMenu(menu);
    keys_->SetMenuKey(QStringLiteral("Меню"), MenuTag, menu);
    // The soft key "Далее" stands for an action of its own, so it is found by its tag like the rest.
    QPushButton* next = keys_->SetRightKey(QStringLiteral("Далее"), NextTag);
    auto* nextAction = new QAction(QStringLiteral("Далее"), this);
    nextAction->setData(NextTag);
    actions_.insert(NextTag, nextAction);
    connect(nextAction, &QAction::triggered, this, [this] { Run(NextTag); });
    connect(nextAction, &QAction::visibleChanged, next,
            [next, nextAction] { next->setVisible(nextAction->isVisible()); });
    connect(keys_, &widgets::SoftKeyBar::rightPressed, nextAction, &QAction::trigger);

    // The keys a desktop reader expects, beside the menu's access letters.
    const auto shortcut = [this](QKeySequence keys, int tag) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, tag] {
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
    shortcut(Qt::Key_Escape, CloseTag);
    shortcut(QKeySequence::Close, CloseTag);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), FavouriteTag);
    const auto command = [this](QKeySequence keys, auto run) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, run);
    };
    command(QKeySequence::ZoomIn, [this] { StepFontSize(+1); });
    command(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { StepFontSize(+1); });
    command(QKeySequence::ZoomOut, [this] { StepFontSize(-1); });
    command(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { Action(SmallestTag + 2)->trigger(); });
    command(QKeySequence(Qt::Key_F11), [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
    command(QKeySequence::Copy, [this] {
        if (view_->view()->hasSelection()) {
            view_->view()->triggerPageAction(QWebEnginePage::Copy);
        } else {
            Run(CopyTag);
        }
    });

    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(view_, 1);
    layout->addWidget(keys_);

    // Creating the view, then its context menu; it fills the window and takes the focus.
    view_->EnableContextMenu();
    view_->setFocus();
    // The engine's page widget goes into the window before the window is shown: added later,
    // it makes the toolkit build the window again, and the window manager loses its modality.
    view_->ShowHtml(u"");
    const QRect screen =
        parent && parent->screen() ? parent->screen()->availableGeometry() : QRect(0, 0, 1280, 900);
    resize(qMin(640, screen.width() - 40), qMin(760, screen.height() - 60));
    widgets::CentreOnParent(this);
}

ReaderWindow::~ReaderWindow() = default;

QAction* ReaderWindow::AddAction(QMenu* menu, int tag, const QString& text) {
    QAction* action = text.isEmpty() ? menu->addSeparator() : menu->addAction(text);
    action->setData(tag);
    actions_.insert(tag, action);
    if (!text.isEmpty()) connect(action, &QAction::triggered, this, [this, tag] { Run(tag); });
    return action;
}

void ReaderWindow::BuildMenu(QMenu* menu) {
    AddAction(menu, PreviousTag, QStringLiteral("На&зад"));
    AddAction(menu, SeparatorTag, QString());
    AddAction(menu, NightModeTag, QStringLiteral("&Ночной режим"))->setCheckable(true);
    Action(NightModeTag)->setChecked(true);

    QMenu* sizes = menu->addMenu(QStringLiteral("&Размер шрифта"));
    sizes->menuAction()->setData(FontSizeTag);
    actions_.insert(FontSizeTag, sizes->menuAction());
    auto* sizeGroup = new QActionGroup(this);
    const QString sizeTexts[] = {QStringLiteral("Самый м&елкий"), QStringLiteral("&Мелкий"),
                                 QStringLiteral("&Средний"), QStringLiteral("&Крупный"),
                                 QStringLiteral("Самый к&рупный")};
    for (int i = 0; i < 5; ++i) {
        QAction* size = AddAction(sizes, SmallestTag + i, sizeTexts[i]);
        size->setCheckable(true);
        sizeGroup->addAction(size);
    }
    Action(SmallestTag + 2)->setChecked(true);

    QMenu* filter = menu->addMenu(QStringLiteral("Ан&тимат"));
    filter->menuAction()->setData(AntiMatTag);
    actions_.insert(AntiMatTag, filter->menuAction());
    auto* filterGroup = new QActionGroup(this);
    const QString filterTexts[] = {QStringLiteral("В&ыключен"), QStringLiteral("&Звездочки"),
                                   QStringLiteral("&Исключить")};
    for (int i = 0; i < 3; ++i) {
        QAction* mode = AddAction(filter, FilterOffTag + i, filterTexts[i]);
        mode->setCheckable(true);
        filterGroup->addAction(mode);
    }
    Action(FilterOffTag)->setChecked(true);

    AddAction(menu, CopyTag, QStringLiteral("&Копировать"));
    AddAction(menu, FindTag, QStringLiteral("Н&айти"));
    AddAction(menu, FindNextTag, QStringLiteral("Найти &далее"));
    AddAction(menu, FavouriteTag, QStringLiteral("В &избранное"))->setCheckable(true);
    Action(FavouriteTag)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    Action(FavouriteTag)->setShortcutContext(Qt::WidgetShortcut);  // the window's own shortcut runs it
    Action(FavouriteTag)->setEnabled(false);                       // until an item is shown
    menu->addSeparator();
    AddAction(menu, CloseTag, QStringLiteral("За&крыть"));

    // Nothing later enables excluding or shows copying.
    Action(FilterExcludeTag)->setEnabled(false);
    Action(CopyTag)->setEnabled(false);
    Action(CopyTag)->setVisible(false);
}

bool ReaderWindow::Open(int index) {
    ReaderState state;
    bool opened = false;
    readOn_ = ReadOnEnabled(settings_);
    if (readOn_) {
        const ReadOnOpening opening = OpenBaseReadingOn(catalogue_, index, settings_, program_.Random, state);
        opened = opening.Loaded;
        seed_ = opening.Seed;
        startAt_ = opening.Resume;
    } else {
        opened = OpenBase(catalogue_, index, program_.Random, state);
    }
    reader_ = std::make_unique<Reader>(program_, catalogue_, std::move(state),
                                       ReaderServices{*view_, messages_, dialogs_});
    return opened;
}

bool ReaderWindow::OpenAt(int index, std::int32_t item) {
    if (!Open(index)) return false;
    const std::int32_t position = PositionOf(reader_->State(), item);
    if (position >= 0) startAt_ = position;
    return true;
}

void ReaderWindow::OpenFavourites() {
    FavouritesReading reading =
        ReadFavourites(program_.Favourites.List(), catalogue_, program_.Favourites.ChangedOn());
    favourites_ = true;
    favouriteIds_ = std::move(reading.BaseIds);
    reader_ = std::make_unique<Reader>(
        program_, std::move(reading.State),
        GatheredHeaders{std::move(reading.PageHeader), std::move(reading.ItemHeaders)},
        ReaderServices{*view_, messages_, dialogs_});
}

void ReaderWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_ || !reader_) return;
    shown_ = true;
    LoadReaderSettings(program_.Settings, settings_, *view_);
    SetMenuStates();
    ShowNightBackground(program_.Settings.NightMode);
    SetDisplayFlags(program_, reader_->HeaderText());
    if (startAt_) {
        reader_->ShowAt(*startAt_);
    } else {
        reader_->ShowFirstPage();
    }
    ShowFavouriteState();
}

void ReaderWindow::SetMenuStates() {
    const bool moves = reader_->State().ItemList.size() > 1;
    for (const int tag : {NextTag, PreviousTag, SeparatorTag, FindTag, FindNextTag})
        Action(tag)->setVisible(moves);
    Action(NightModeTag)->setChecked(program_.Settings.NightMode);
    const std::int32_t size = program_.Settings.FontSize;
    if (size >= 0 && size <= LargestTag - SmallestTag) Action(SmallestTag + size)->setChecked(true);
    Action(AntiMatTag)->setVisible(HasOption(reader_->HeaderText(), "obscene"));
    const auto mode = static_cast<std::int32_t>(program_.Settings.AntiMat);
    if (mode >= 0 && mode <= FilterExcludeTag - FilterOffTag) Action(FilterOffTag + mode)->setChecked(true);
}

// The menu, the soft keys and the shortcuts come here from the event loop, which no exception
// may reach. The engine reports memory short for a page or a search itself; anything else that
// fails a command is reported here.
void ReaderWindow::Run(int tag) {
    try {
        RunCommand(tag);
    } catch (const std::exception&) {
        try {
            messages_.Show(Reader::kPageFailed, MessageIcon::Error);
        } catch (const std::exception&) {
        }
    }
}

void ReaderWindow::RunCommand(int tag) {
    if (!reader_) return;
    if (tag >= SmallestTag && tag <= LargestTag) {
        program_.Settings.FontSize = tag - SmallestTag;
        view_->SetZoomLevel(program_.Settings.FontSize);
        return;
    }
    if (tag >= FilterOffTag && tag <= FilterExcludeTag) {
        program_.Settings.AntiMat = static_cast<AntiMatMode>(tag - FilterOffTag);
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
            ShowNightBackground(Action(NightModeTag)->isChecked());
            reader_->SwitchNightMode(Action(NightModeTag)->isChecked());
            break;
        case CopyTag:
            CopyPage(program_.LastPageHtml, clipboard_);
            break;
        case FindTag:
            reader_->Find();
            view_->setFocus();
            break;
        case FindNextTag:
            reader_->FindNext();
            view_->setFocus();
            break;
        case FavouriteTag:
            if (const std::optional<Favourite> shown = ShownFavourite();
                shown && !program_.Favourites.Toggle(*shown))
                messages_.Show(kFavouritesNotSaved, MessageIcon::Error);
            break;
        case CloseTag:
            accept();
            break;
    }
    ShowFavouriteState();
}

// The item shown as a favourite; none on the description page.
std::optional<Favourite> ReaderWindow::ShownFavourite() const {
    const std::int32_t shown = reader_ ? reader_->ShownItem() : -1;
    if (shown < 0) return std::nullopt;
    const auto at = static_cast<std::size_t>(shown);
    return Favourite{favourites_ ? favouriteIds_[at] : catalogue_.Bases[reader_->State().BaseIndex].Id,
                     std::string(reader_->State().ItemList[at])};
}

// Checked while the item shown is a favourite; the description page cannot be one.
void ReaderWindow::ShowFavouriteState() {
    const std::optional<Favourite> shown = ShownFavourite();
    Action(FavouriteTag)->setEnabled(shown && CanKeep(*shown));
    Action(FavouriteTag)->setChecked(shown && program_.Favourites.Contains(*shown));
}

// Ctrl+plus and Ctrl+minus choose the next size entry up or down, as the menu would.
void ReaderWindow::StepFontSize(int step) {
    const int shown = std::clamp(program_.Settings.FontSize, 0, LargestTag - SmallestTag);
    Action(SmallestTag + std::clamp(shown + step, 0, LargestTag - SmallestTag))->trigger();
}

// Between two night pages the view shows black, not a white flash.
void ReaderWindow::ShowNightBackground(bool nightMode) {
    view_->SetBackground(nightMode ? Qt::black : Qt::white);
}

// Every way of closing passes here: the menu, the title-bar button, Esc and the system.
void ReaderWindow::done(int result) {
    SaveReaderSettings(program_.Settings, settings_);
    if (readOn_ && reader_) {
        const std::optional<ReadingPlace> place = PlaceOf(reader_->State(), seed_, reader_->ShownItem());
        if (place) SaveReadingPlace(settings_, catalogue_.Bases[reader_->State().BaseIndex].Id, *place);
    }
    QDialog::done(result);
}

}  // namespace tarvik::ui
