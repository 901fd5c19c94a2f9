/*
 * Shared look and placement for windows: the window and title fonts, a logo whose white becomes
 * transparent, a title panel laid out by hand, and helpers that shrink a window to its screen and
 * centre it on the screen, on its parent or over a rectangle. Placement works on the window plus
 * its frame. The frame is measured once the window is shown and taken as a fixed allowance before
 * that.
 */
#include "widgets/window_style.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/shadow_label.h"

namespace tarvik::widgets {

QFont WindowFont() { return QApplication::font(); }

QFont TitleFont() {
    QFont font = WindowFont();
    font.setPixelSize(28);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QPixmap LogoPixmap(const QString& resource) {
    QPixmap logo(resource);
    // Every pure white pixel becomes transparent, so the logo sits on the panel's own background.
    logo.setMask(logo.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return logo;
}

QWidget* MakeTitlePanel(const QString& logoResource, const QString& secondLine, const QString& secondLineName,
                        int height, QWidget* parent) {
    // The panel has no layout: each child is placed at fixed coordinates and sized to its own
    // hint. The title and subtitle share x 42, beside the logo, which is 41 pixels wide.
    auto* panel = new QWidget(parent);
    panel->setObjectName("TopPanel");
    panel->setFixedHeight(height);
    panel->setAccessibleName(secondLine.isEmpty() ? QStringLiteral("Тарвик")
                                                  : QStringLiteral("Тарвик: ") + secondLine);

    auto* logo = new QLabel(panel);
    logo->setObjectName("LogoImage");
    logo->setPixmap(LogoPixmap(logoResource));
    logo->setGeometry(0, 0, 41, height);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    logo->setAccessibleName(QStringLiteral("Логотип Тарвика"));

    auto* title =
        new ShadowLabel(QStringLiteral("Тарвик"), QColor(255, 255, 0), QColor(136, 136, 0), 2, panel);
    title->setObjectName("TitleLabel");
    title->setFont(TitleFont());
    title->move(42, 0);
    title->resize(title->sizeHint());

    auto* subtitle = new QLabel(secondLine, panel);
    subtitle->setObjectName(secondLineName);
    subtitle->move(42, 36);
    subtitle->resize(subtitle->sizeHint());
    return panel;
}

namespace {

// Room the window manager's frame takes around a window, before the window has a frame.
constexpr QSize kFrameAllowance(16, 48);

// The room the window manager's frame takes around window.
QSize FrameOf(const QWidget* window) {
    // A window that is not yet shown has no frame to measure, so the fixed allowance is used.
    return window->isVisible() ? window->frameGeometry().size() - window->size() : kFrameAllowance;
}

// Shrinks window, where it must, to fit area with its frame.
void FitInto(QWidget* window, const QRect& area) {
    // Only ever shrinks: a 1000x800 window on a 1024x768 area with a 16x48 frame becomes 1000x720.
    window->resize(window->size().boundedTo(area.size() - FrameOf(window)));
}

// Moves window over the middle of opener, shrunk to fit and kept on screen, when there is one.
void MoveOver(QWidget* window, const QRect& opener, const QScreen* screen) {
    if (screen) FitInto(window, screen->availableGeometry());
    // Kept on the screen with its frame, whose top-left a move places.
    QRect frame(QPoint(), window->size() + FrameOf(window));
    frame.moveCenter(opener.center());
    if (screen) {
        const QRect area = screen->availableGeometry();
        // qMax keeps the upper bound from falling below the lower one, so a frame wider or taller
        // than the area is pinned to the area's left or top edge.
        frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width())));
        frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height())));
    }
    window->move(frame.topLeft());
}

}  // namespace

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    // With no screen at all, the window is left where it is.
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    FitInto(window, area);
    const QSize frame = window->size() + FrameOf(window);
    window->move(area.left() + (area.width() - frame.width()) / 2,
                 area.top() + (area.height() - frame.height()) / 2);
}

void CentreOnParent(QWidget* window) {
    // The parent's top-level window is used, so the target is that window's geometry and never a
    // child widget's.
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent) {
        CentreOnScreen(window);
        return;
    }
    MoveOver(window, parent->geometry(), parent->screen());
}

void CentreOver(QWidget* window, const QRect& opener) {
    // screenAt gives null when the opener's centre is on no screen; the window is then centred on
    // the opener without being fitted or kept on screen.
    MoveOver(window, opener, QGuiApplication::screenAt(opener.center()));
}

QVBoxLayout* EdgeToEdgeColumn(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    // No margins and no spacing, so the children touch the window's edges and each other.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace tarvik::widgets
