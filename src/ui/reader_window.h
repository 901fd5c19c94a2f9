#pragma once

#include <QDialog>
#include <QHash>
#include <memory>
#include <string_view>

#include "reader/reader.h"
#include "ui/qt_platform.h"
#include "ui/search_dialog.h"

class QAction;
class QMenu;

namespace tarvik {
class ReadingSession;
}

namespace tarvik::widgets {
class RichTextView;
class SoftKeyBar;
}  // namespace tarvik::widgets

namespace tarvik::ui {

class ReadAloud;

// One opened base, a page at a time, with the reader's menu behind "Меню" and "Далее" as the
// second soft key. Built hidden; Open fills it with a base, then the opener shows it modally.
// However it is closed, it saves the reader's settings first.
class ReaderWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReaderWindow)

public:
    // The tags of the window's soft keys and menu entries.
    enum Tag {
        NextTag = 300,
        MenuTag = 301,
        NightModeTag = 303,
        FontSizeTag = 304,
        SmallestTag = 305,
        MiddleTag = 307,
        LargestTag = 309,
        AntiMatTag = 310,
        PreviousTag = 311,
        FindTag = 312,
        FindNextTag = 313,
        CloseTag = 314,
        SeparatorTag = 315,
        CopyTag = 316,
        FavouriteTag = 317,
        FilterOffTag = 321,
        FilterExcludeTag = 323,
        LargerTag = 331,
        SmallerTag = 332,
        FullScreenTag = 333,
    };

    // session must outlive the window.
    ReaderWindow(ReadingSession& session, QWidget* parent);
    ~ReaderWindow() override;

    // Loads and orders the items of catalogue entry index; false when they cannot be loaded.
    // With reading on, the order and the first item shown are those the base's reader last
    // closed on.
    bool Open(int index);
    // Opens catalogue entry index as Open does, standing on its stored item instead.
    bool OpenAt(int index, std::int32_t item);
    // Reads the user's favourites, each with the options of its own base.
    bool OpenFavourites();

    // What the window says when the favourites file cannot be written; the favourites stay as
    // they were.
    static constexpr std::u16string_view kFavouritesNotSaved = u"Не удалось сохранить избранное.";

    // The menu entry or soft key with tag, for the window's users and tests.
    QAction* Action(int tag) const { return actions_.value(tag); }
    widgets::RichTextView* View() const { return view_; }
    const Reader* Engine() const { return reader_.get(); }
    ReadAloud* Aloud() const { return aloud_; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, int tag, const QString& text);
    void BuildMenu(QMenu* menu);
    void BuildSizeMenu(QMenu* menu);
    void BuildFilterMenu(QMenu* menu);
    void BuildSoftKeys(QMenu* menu);
    void BuildShortcuts();
    void SetMenuStates();
    void ShowNightBackground(bool nightMode);
    void StepFontSize(int step);
    void Run(int tag);
    void RunCommand(int tag);
    void ShowFavouriteState();
    // Takes reader as the window's engine; false when there is none.
    bool Take(std::unique_ptr<Reader> reader);
    ReaderServices Services();

    ReadingSession& session_;
    QtMessageBox messages_;
    QtClipboard clipboard_;
    QtSearchDialogFactory dialogs_;
    widgets::RichTextView* view_;
    widgets::SoftKeyBar* keys_;
    QHash<int, QAction*> actions_;
    std::unique_ptr<Reader> reader_;
    bool shown_ = false;
    ReadAloud* aloud_;
};

}  // namespace tarvik::ui
