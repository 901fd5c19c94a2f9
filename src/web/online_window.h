#pragma once

#include <QUrl>

#include "widgets/page_window.h"

class QMenu;

namespace tarvik::web {

class BrowserView;

// A small browser for the product's pages: a notice, then the site's online start page, and
// wherever its links lead. "Меню" holds going home, five text sizes and closing; "Стоп" ends a
// load. The text size lives as long as the window. A close request is declined and ends the
// window with result 1 instead, as "&Закрыть" does.
class OnlineWindow final : public widgets::PageWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineWindow)

public:
    explicit OnlineWindow(const QUrl& site, QWidget* parent = nullptr);

    // The menu behind "Меню"; the five size entries carry their zoom levels, 0 to 4, as tags.
    QMenu* Menu() const { return menu_; }
    BrowserView* View() const { return view_; }

private:
    OnlineWindow(const QUrl& site, BrowserView* view, QWidget* parent);
    void BuildMenu();

    BrowserView* view_;
    QUrl startPage_;
    QMenu* menu_;
};

}  // namespace tarvik::web
