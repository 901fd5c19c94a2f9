#pragma once

#include <QColor>
#include <QLabel>

namespace tarvik::widgets {

// A label whose text is drawn twice: first in the shadow colour, offset down and right, then
// in its own colour on top.
class ShadowLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowLabel)

public:
    ShadowLabel(const QString& text, QColor color, QColor shadow, int offset, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QColor shadow_;
    int offset_;
};

}  // namespace tarvik::widgets
