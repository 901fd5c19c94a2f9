/*
 * Draws a one-line label with a drop shadow: the text is painted first in the shadow colour,
 * shifted by offset, then in its own colour.
 */
#include "widgets/shadow_label.h"

#include <QPainter>

namespace tarvik::widgets {

ShadowLabel::ShadowLabel(const QString& text, QColor color, QColor shadow, int offset, QWidget* parent)
    : QLabel(text, parent), color_(color), shadow_(shadow), offset_(offset) {
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ShadowLabel::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return text + QSize(offset_, offset_);
}

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // The area loses offset on the right and bottom so the shifted shadow still fits: with offset
    // 2 and width 100, the text gets x 0..97 and the shadow x 2..99.
    const QRect area = rect().adjusted(0, 0, -offset_, -offset_);
    painter.setPen(shadow_);
    painter.drawText(area.translated(offset_, offset_), Qt::AlignLeft | Qt::AlignTop, text());
    painter.setPen(color_);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, text());
}

}  // namespace tarvik::widgets
