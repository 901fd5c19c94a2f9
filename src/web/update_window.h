#pragma once

#include <QUrl>

#include "widgets/page_window.h"
#include "widgets/web_window_request.h"

namespace tarvik::web {

class BrowserView;

// Checks for a newer edition: shows a short notice and at once loads the check page of the
// product's web site, asked with check, whose answer then takes the notice's place. Only "Ok" below; a close
// request is declined and ends the window with result 1 instead, as "Ok" does.
class UpdateWindow final : public widgets::PageWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateWindow)

public:
    UpdateWindow(const QUrl& site, const widgets::UpdateCheck& check, QWidget* parent = nullptr);

    BrowserView* View() const { return view_; }

private:
    UpdateWindow(const QUrl& site, const widgets::UpdateCheck& check, BrowserView* view, QWidget* parent);

    BrowserView* view_;
};

}  // namespace tarvik::web
