#pragma once

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "reader/catalogue_search.h"
#include "reader/program_state.h"

class QAction;
class QDialog;
class QListWidget;
class QMenu;

namespace tarvik {
class SettingsStore;
}

namespace tarvik::widgets {
class SoftKeyBar;
}

namespace tarvik::ui {

class ReaderWindow;

// The main window: the logo and title above the list of bases, "Меню" and "Открыть" below.
// It opens a base in a reader window, and the About, update and online windows, each modally,
// and gives the focus back to its list when they close. It adds base files the user picks or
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
        ExitTag = 109,
        OpenTag = 110,
    };

    // site is the product's web site, for the update check and the online pages.
    CatalogueWindow(ProgramState& program, SettingsStore& settings, const QUrl& site,
                    QWidget* parent = nullptr);

    // Lists catalogue, selects its first base, and keeps a copy for opening; false when it
    // holds no base, after telling the user so.
    bool ShowCatalogue(const BaseCatalogue& catalogue);

    // Lets the user add bases (the menu's "Добавить базу…" and files dropped on the window):
    // they are copied into userFolder, and rebuild gives the catalogue that then lists them.
    void AllowAddingBases(std::filesystem::path userFolder, std::function<BaseCatalogue()> rebuild);

    // Copies the base file into the user's folder as ID.trv and lists the catalogue again
    // with that base selected; a file that does not load is refused with a message naming it.
    bool AddBase(const QString& file);

    // Opens the selected base in a reader window. A base that fails to load is reported and
    // ends the program.
    void OpenSelectedBase();

    // Asks for a pattern and lists the items of every base that hold it.
    void SearchAllBases();

    // Brings the window, or the window shown modally over it, to the front.
    void BringToFront();

    QListWidget* BaseList() const { return baseList_; }
    QMenu* Menu() const { return menu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows window modally, destroys it, and gives the focus back to the list.
    void ShowModally(QDialog& window);
    // Asks for a base file and adds it.
    void ChooseBaseToAdd();
    // Opens a reader filled by open over the catalogue, or over the window over when given;
    // false when its base fails to load, after saying so.
    bool ShowReader(QDialog* over, const std::function<bool(ReaderWindow&)>& open);
    // The hits of pattern (as SearchPattern gives it) in every base; nothing, after saying so,
    // when memory is short for them.
    std::optional<std::vector<CatalogueHit>> FindInEveryBase(const std::string& pattern);
    // The row "Избранное" heads the list while there are favourites.
    void ShowFavouritesRow();

    ProgramState& program_;
    SettingsStore& settings_;
    QUrl site_;
    BaseCatalogue catalogue_;
    std::filesystem::path userFolder_;
    std::function<BaseCatalogue()> rebuild_;  // set when bases may be added
    QAction* addBase_;
    QListWidget* baseList_;
    QMenu* menu_;
    widgets::SoftKeyBar* keys_;
    QDialog* shownOver_ = nullptr;  // the window shown modally over this one, if any
    bool favouritesRow_ = false;
    std::unique_ptr<CatalogueSearch> search_;  // every base, loaded by the first search through them
};

}  // namespace tarvik::ui
