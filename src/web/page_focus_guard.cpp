/*
 * Passes tab-caused focus on a page widget through as plain focus. The guard filters the view,
 * attaches itself to every child added later, and swallows any FocusIn on a child whose reason is
 * Tab, sending an OtherFocusReason event instead.
 */
#include "web/page_focus_guard.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QWidget>

namespace tarvik::web {

PageFocusGuard::PageFocusGuard(QWidget* view) : QObject(view), view_(view) { view->installEventFilter(this); }

bool PageFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        return false;
    }
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
        // The resent event's reason is no longer Tab, so it passes this filter unchanged.
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
    return false;
}

}  // namespace tarvik::web
