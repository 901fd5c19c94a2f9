/*
 * Two push buttons sit at either end of a row, and the Set calls change each one's text, tag and
 * visibility together. A left click opens the menu when one was given and emits leftPressed
 * otherwise. Both buttons send their keys through the bar's event filter.
 */
#include "widgets/soft_key_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

namespace tarvik::widgets {
namespace {

void Label(QPushButton* key, const QString& text, const QVariant& tag) {
    key->setText(text);
    key->setProperty("tag", tag);
    // An empty text hides the key, so a window shows only the keys it labels.
    key->setVisible(!text.isEmpty());
}

bool PressesKey(const QKeyEvent& key) {
    return key.modifiers() == Qt::NoModifier &&
           (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

}  // namespace

SoftKeyBar::SoftKeyBar(QWidget* parent)
    : QWidget(parent), left_(new QPushButton(this)), right_(new QPushButton(this)) {
    setAccessibleName(QStringLiteral("Экранные кнопки"));
    left_->setObjectName("leftSoftKey");
    right_->setObjectName("rightSoftKey");
    for (QPushButton* key : {left_, right_}) {
        key->setAutoDefault(false);
        // A mouse click leaves the focus where it was; only Tab reaches a key, and each key stays
        // hidden until a Set call gives it text.
        key->setFocusPolicy(Qt::TabFocus);
        key->setMinimumWidth(110);
        key->installEventFilter(this);
        key->hide();
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(left_);
    layout->addStretch();
    layout->addWidget(right_);
    connect(left_, &QPushButton::clicked, this, [this] {
        if (menu_) {
            ShowMenu();
        } else {
            emit leftPressed();
        }
    });
    connect(right_, &QPushButton::clicked, this, &SoftKeyBar::rightPressed);
}

QPushButton* SoftKeyBar::SetMenuKey(const QString& text, const QVariant& tag, QMenu* menu) {
    Label(left_, text, tag);
    menu_ = menu;
    // The shortcuts are children of the bar and keep Qt's default window context, so they work
    // anywhere in the bar's window. ShowMenu still does nothing while the left key is hidden or
    // the bar is disabled.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &SoftKeyBar::ShowMenu);
    }
    return left_;
}

QPushButton* SoftKeyBar::SetLeftKey(const QString& text, const QVariant& tag) {
    Label(left_, text, tag);
    return left_;
}

QPushButton* SoftKeyBar::SetRightKey(const QString& text, const QVariant& tag) {
    Label(right_, text, tag);
    return right_;
}

// The menu rises from the bar, its left edge on the key's, as a phone's menu does, with its
// first entry ready for Enter.
void SoftKeyBar::ShowMenu() {
    if (!menu_ || !left_->isVisible() || !isEnabled()) return;
    // Placing the popup one menu height above the key's top-left puts the menu's bottom edge on
    // the key's top edge.
    menu_->popup(left_->mapToGlobal(QPoint(0, -menu_->sizeHint().height())));
    for (QAction* action : menu_->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            menu_->setActiveAction(action);
            break;
        }
    }
}

// A key with the focus is pressed by Space or Enter, even where the window gives those keys a
// command of its own.
bool SoftKeyBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!PressesKey(*key)) return QWidget::eventFilter(watched, event);
    // Accepting ShortcutOverride stops a window shortcut from taking the key, so the KeyPress that
    // follows reaches the button.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Space goes on to the button's own handling, which clicks on release. Enter is clicked here,
    // because a button without autoDefault leaves Enter alone.
    if (key->key() == Qt::Key_Space) return false;
    static_cast<QPushButton*>(watched)->click();
    return true;
}

}  // namespace tarvik::widgets
