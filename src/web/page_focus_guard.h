#pragma once

#include <QObject>

class QWidget;

namespace tarvik::web {

// When the engine moves a page to a new renderer, as on the way from a shown document to a web
// site, it gives the new page widget the focus as if the user had tabbed into it, and the page
// then rings its first link. Nothing beside a browser view can tab into it, so the guard hands
// such focus on as plain focus.
class PageFocusGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageFocusGuard)

public:
    // Watches the page widgets of view; owned by view.
    explicit PageFocusGuard(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* view_;
};

}  // namespace tarvik::web
