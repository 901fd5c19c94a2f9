#pragma once

#include <QVariant>
#include <QWidget>

class QMenu;
class QPushButton;

namespace tarvik::widgets {

// The two soft keys along a window's bottom edge: the left one opens the window's menu (or
// runs a command), the right one runs the window's second command. A key with no text is
// hidden. The keys take the focus with Tab and are pressed with Space or Enter; F10, the Menu
// key and Shift+F10 open the menu from anywhere in the window.
class SoftKeyBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoftKeyBar)

public:
    explicit SoftKeyBar(QWidget* parent = nullptr);

    // The left key opens menu, which pops up above the bar. A key's tag, where it has one, is
    // its "tag" property.
    QPushButton* SetMenuKey(const QString& text, const QVariant& tag, QMenu* menu);
    QPushButton* SetLeftKey(const QString& text, const QVariant& tag = {});
    QPushButton* SetRightKey(const QString& text, const QVariant& tag = {});

    QPushButton* LeftKey() const { return left_; }
    QPushButton* RightKey() const { return right_; }
    QMenu* Menu() const { return menu_; }

    // Pops the menu up above the bar, when the bar has one and is enabled.
    void ShowMenu();

signals:
    // A key that runs a command was pressed.
    void leftPressed();
    void rightPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* left_;
    QPushButton* right_;
    QMenu* menu_ = nullptr;
};

}  // namespace tarvik::widgets
