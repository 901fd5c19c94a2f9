#pragma once

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/base_adding.h"
#include "base/catalogue.h"

class QAction;
class QDialog;
class QListWidget;
class QMenu;

namespace tarvik {
class ReadingSession;
}

namespace tarvik::widgets {
class SoftKeyBar;
enum class WebWindow;
}  // namespace tarvik::widgets

namespace tarvik::ui {

class ReaderWindow;

// The main window: the logo and title above the list of bases, "Меню" and "Открыть" below.
// It opens a base in a reader window, and the About, update and online windows, each modally,
// and gives the focus back to its list when they close; the update and online windows are
// another program's, tarvik-web's, which it waits for. It adds base files the user picks or
// drops to the user's folder of bases.
class CatalogueWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueWindow)

public:
    enum Tag {
        MenuTag = 100,
        AboutTag = 101,
        UpdateTag = 103,
        OnlineTag = 104,
        AddBaseTag = 105,
        ReadOnTag = 106,
        SearchAllTag = 107,
        SaveBookTag = 108,
        ExitTag = 109,
        OpenTag = 110,
    };

    // site is the product's web site, for the update check and the online pages. session must
    // outlive the window.
    CatalogueWindow(ReadingSession& session, const QUrl& site, QWidget* parent = nullptr);
    ~CatalogueWindow() override;

    // Lists catalogue, selects its first base, and hands it to the session for opening; false
    // when it holds no base, after telling the user so.
    bool ShowCatalogue(const BaseCatalogue& catalogue);

    // Lets the user add bases (the menu's "Добавить базу…" and files dropped on the window):
    // they are copied into userFolder, and rebuild gives the catalogue that then lists them.
    void AllowAddingBases(std::filesystem::path userFolder, std::function<BaseCatalogue()> rebuild);

    // Copies the base file's record into the user's folder as ID.trv and lists the catalogue
    // again with that base selected. A base of an id the folder holds is added only if the user
    // says to replace it; a file that does not load, or whose id cannot name a file, is refused
    // with a message naming it. A large file is read and copied off the window's thread.
    bool AddBase(const QString& file);

    // Opens the selected base in a reader window. A base that fails to load is reported and
    // ends the program.
    void OpenSelectedBase();

    // Asks where to save the selected base, or the favourites on their row, as an EPUB book and
    // saves it there off the window's thread, under a progress dialog that cancels it
    // (work_progress.h); a book that cannot be saved, or would replace a base file or the
    // favourites, is said.
    void SaveSelectedAsBook();

    // Asks for a pattern and lists the items of every base that hold it.
    void SearchAllBases();

    // Runs the web windows with the program file instead of the program's own tarvik-web.
    void UseWebProgram(const QString& file);

    // Brings the window, or the window shown modally over it, to the front.
    void BringToFront();

    // Ends the program, from whichever window is shown: the windows over the catalogue close
    // first, top first, each as its own closing would (the reader keeps its settings and place),
    // then the catalogue, and every event loop ends. "Выход", Ctrl+Q in any window and the
    // application's own quit request all come here.
    void Quit();

    QListWidget* BaseList() const { return baseList_; }
    QMenu* Menu() const { return menu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUpList();
    void BuildMenu();
    void BuildShortcuts();
    // Runs a command of the window's, which comes from the event loop where no exception may go:
    // one that fails is said, and the window goes on.
    void Run(const std::function<void()>& command);
    // The slot that runs command through Run.
    std::function<void()> Guarded(void (CatalogueWindow::*command)());
    // Asks whether an added base may replace the one of its id the user's folder holds.
    bool AskToReplace(const QString& baseName);
    // Shows a web window modally over the catalogue, in tarvik-web.
    void ShowWebWindow(widgets::WebWindow window);
    // Shows window modally, destroys it, and gives the focus back to the list.
    void ShowModally(QDialog& window);
    // Asks for a base file and adds it.
    void ChooseBaseToAdd();
    // Opens a reader filled by open over the catalogue, or over the window over when given;
    // false when its base fails to load, after saying so.
    bool ShowReader(QDialog* over, const std::function<bool(ReaderWindow&)>& open);
    // The row "Избранное" heads the list while there are favourites.
    void ShowFavouritesRow();
    // Selects the row of catalogue entry index, or the favourites' row for -1.
    void SelectBase(int index);
    bool FavouritesShown() const;
    // The catalogue entry of the selected row, -1 for the favourites; none when no row is.
    std::optional<int> SelectedIndex() const;

    ReadingSession& session_;
    QUrl site_;
    QString webProgram_;
    std::filesystem::path userFolder_;
    std::function<BaseCatalogue()> rebuild_;  // set when bases may be added
    QAction* addBase_;
    QAction* searchAll_;
    QListWidget* baseList_;
    QMenu* menu_;
    widgets::SoftKeyBar* keys_;
    QDialog* shownOver_ = nullptr;  // the window shown modally over this one, if any
    bool webWindowShown_ = false;   // tarvik-web's window is over this one
    bool quitting_ = false;
};

}  // namespace tarvik::ui
