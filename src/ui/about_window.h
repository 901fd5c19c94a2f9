#pragma once

#include <QUrl>

#include "widgets/page_window.h"

namespace tarvik::widgets {
class RichTextView;
}

namespace tarvik::ui {

// The program's name, logo and version above a short page about it. The page is built in and
// shown without a context menu; nothing is loaded. The soft key "Ok", Enter, Esc and a close
// request all end the window with result 1.
class AboutWindow final : public widgets::PageWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    // site is the product's web site, which the page names.
    explicit AboutWindow(const QUrl& site, QWidget* parent = nullptr);

    widgets::RichTextView* View() const { return view_; }

private:
    AboutWindow(const QUrl& site, widgets::RichTextView* view, QWidget* parent);

    widgets::RichTextView* view_;
};

}  // namespace tarvik::ui
