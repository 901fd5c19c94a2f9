#pragma once

#include <QUrl>

#include "web/page_window.h"

namespace tarvik::web {

// Checks for a newer edition: shows a short notice and at once loads the check page of the
// product's web site, whose answer then takes the notice's place. Only "Ok" below; a close
// request is declined and ends the window with result 1 instead, as "Ok" does.
class UpdateWindow final : public PageWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateWindow)

public:
    explicit UpdateWindow(const QUrl& site, QWidget* parent = nullptr);
};

}  // namespace tarvik::web
