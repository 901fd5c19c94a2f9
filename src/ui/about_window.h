#pragma once

#include <QUrl>

#include "web/page_window.h"

namespace tarvik::web {

// The program's name, logo and version above a short page about it. The page is built in and
// shown without a context menu; nothing is loaded. The soft key "Ok" and a close request both
// end the window with result 1.
class AboutWindow final : public PageWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    // site is the product's web site, which the page names.
    explicit AboutWindow(const QUrl& site, QWidget* parent = nullptr);
};

}  // namespace tarvik::web
