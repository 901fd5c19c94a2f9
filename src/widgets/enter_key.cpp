/*
 * Turns Return or Enter pressed on a list into one call of the given function: an event filter,
 * owned by the list, runs it and swallows the key.
 */
#include "widgets/enter_key.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace tarvik::widgets {
namespace {

class EnterFilter final : public QObject {
public:
    EnterFilter(std::function<void()> open, QObject* parent) : QObject(parent), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                open_();
                // True ends the event here, so neither the list nor the dialog ever sees the key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> open_;
};

}  // namespace

void OpenOnEnter(QAbstractItemView* list, std::function<void()> open) {
    list->installEventFilter(new EnterFilter(std::move(open), list));
}

}  // namespace tarvik::widgets
