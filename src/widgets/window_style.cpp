#include "widgets/window_style.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/shadow_label.h"

namespace tarvik::widgets {

QFont WindowFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Tahoma"), QApplication::font().family()});
    return font;
}

QFont TitleFont() {
    QFont font = WindowFont();
    font.setPixelSize(28);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QPixmap LogoPixmap(const QString& resource) {
    QPixmap logo(resource);
    logo.setMask(logo.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return logo;
}

QWidget* MakeTitlePanel(const QString& logoResource, const QString& secondLine, const QString& secondLineName,
                        int height, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName("TopPanel");
    panel->setFixedHeight(height);

    auto* logo = new QLabel(panel);
    logo->setObjectName("LogoImage");
    logo->setPixmap(LogoPixmap(logoResource));
    logo->setGeometry(0, 0, 41, height);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* title = new ShadowLabel(QStringLiteral("Тарвик"), QColor(255, 255, 0), QColor(136, 136, 0), 2, panel);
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

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.left() + (area.width() - window->width()) / 2, area.top() + (area.height() - window->height()) / 2);
}

void CentreOnParent(QWidget* window) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent) {
        CentreOnScreen(window);
        return;
    }
    QRect frame(QPoint(), window->size());
    frame.moveCenter(parent->geometry().center());
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width())));
        frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height())));
    }
    window->move(frame.topLeft());
}

QVBoxLayout* EdgeToEdgeColumn(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace tarvik::widgets
