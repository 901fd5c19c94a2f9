#pragma once

#include <QDialog>
#include <QUrl>

class QMenu;

namespace tarvik::web {

class HtmlView;

// A small browser for the product's pages: a notice, then the site's online start page, and
// wherever its links lead. "Меню" holds going home, five text sizes and closing; "Стоп" ends a
// load. The text size lives as long as the window. A close request is declined and ends the
// window with result 1 instead, as "&Закрыть" does.
class OnlineWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineWindow)

public:
    explicit OnlineWindow(const QUrl& site, QWidget* parent = nullptr);
    ~OnlineWindow() override;

    // The menu behind "Меню"; the five size entries carry their zoom levels, 0 to 4, as tags.
    QMenu* Menu() const { return menu_; }
    HtmlView* View() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();

    QUrl startPage_;
    QMenu* menu_;
    HtmlView* view_ = nullptr;
};

}  // namespace tarvik::web
