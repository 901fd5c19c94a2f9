#include "widgets/soft_key_bar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace tarvik::widgets {
namespace {

void Label(QPushButton* key, const QString& text, const QVariant& tag) {
    key->setText(text);
    key->setProperty("tag", tag);
    key->setVisible(!text.isEmpty());
}

}  // namespace

SoftKeyBar::SoftKeyBar(QWidget* parent)
    : QWidget(parent), left_(new QPushButton(this)), right_(new QPushButton(this)) {
    left_->setObjectName("leftSoftKey");
    right_->setObjectName("rightSoftKey");
    for (QPushButton* key : {left_, right_}) {
        key->setAutoDefault(false);
        key->setFocusPolicy(Qt::NoFocus);
        key->setMinimumWidth(110);
        key->hide();
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(left_);
    layout->addStretch();
    layout->addWidget(right_);
    connect(left_, &QPushButton::clicked, this, [this] {
        if (!left_->menu()) emit leftPressed();
    });
    connect(right_, &QPushButton::clicked, this, &SoftKeyBar::rightPressed);
}

QPushButton* SoftKeyBar::SetMenuKey(const QString& text, const QVariant& tag, QMenu* menu) {
    Label(left_, text, tag);
    left_->setMenu(menu);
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

}  // namespace tarvik::widgets
