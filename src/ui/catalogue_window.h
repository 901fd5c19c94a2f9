#pragma once

#include <QUrl>
#include <QWidget>

#include "base/catalogue.h"
#include "reader/program_state.h"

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

// The main window: the logo and title above the list of bases, "Меню" and "Открыть" below.
// It opens a base in a reader window, and the About, update and online windows, each modally,
// and gives the focus back to its list when they close.
class CatalogueWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueWindow)

public:
    enum Tag { MenuTag = 100, AboutTag = 101, UpdateTag = 103, OnlineTag = 104, ExitTag = 109, OpenTag = 110 };

    // site is the product's web site, for the update check and the online pages.
    CatalogueWindow(ProgramState& program, SettingsStore& settings, const QUrl& site,
                    QWidget* parent = nullptr);

    // Lists catalogue, selects its first base, and keeps it for opening; false when it holds
    // no base, after telling the user so.
    bool ShowCatalogue(const BaseCatalogue& catalogue);

    // Opens the selected base in a reader window. A base that fails to load is reported and
    // ends the program.
    void OpenSelectedBase();

    // Brings the window, or the window shown modally over it, to the front.
    void BringToFront();

    QListWidget* BaseList() const { return baseList_; }
    QMenu* Menu() const { return menu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows window modally, destroys it, and gives the focus back to the list.
    void ShowModally(QDialog& window);

    ProgramState& program_;
    SettingsStore& settings_;
    QUrl site_;
    const BaseCatalogue* catalogue_ = nullptr;
    QListWidget* baseList_;
    QMenu* menu_;
    widgets::SoftKeyBar* keys_;
    QDialog* shownOver_ = nullptr;  // the window shown modally over this one, if any
};

}  // namespace tarvik::ui
