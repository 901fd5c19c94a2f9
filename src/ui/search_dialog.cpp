/*
 * Builds the search prompt and reports how it ended through result_. Every way out goes through
 * Finish, which stores the result before done ends exec: the soft keys, Enter in the edit box, Esc
 * and the title-bar button. ShowModal resets the result to Open, runs the dialog and returns what
 * Finish stored. The factory makes a fresh dialog for each search.
 */
#include "ui/search_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::ui {

QtSearchDialog::QtSearchDialog(QWidget* parent) : QDialog(parent), patternEdit_(new QLineEdit(this)) {
    setObjectName("SearchDialog");
    setWindowTitle(QStringLiteral("Поиск"));
    setFont(widgets::WindowFont());

    auto* prompt = new QLabel(QStringLiteral("Что ищем?"), this);
    prompt->setObjectName("PromptLabel");
    auto* hint = new QLabel(
        QStringLiteral("Введите слово или часть слова для поиска. Возможно использование масок * и ?"), this);
    hint->setObjectName("HintLabel");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    patternEdit_->setObjectName("PatternEdit");
    // Screen readers announce the edit box by the prompt's text.
    patternEdit_->setAccessibleName(prompt->text());
    prompt->setBuddy(patternEdit_);

    auto* keys = new widgets::SoftKeyBar(this);
    keys->SetLeftKey(QStringLiteral("Найти"), 1);
    keys->SetRightKey(QStringLiteral("Отмена"), 2);
    connect(keys, &widgets::SoftKeyBar::leftPressed, this, [this] { Finish(DialogResult::Find); });
    connect(keys, &widgets::SoftKeyBar::rightPressed, this, [this] { Finish(DialogResult::Cancel); });
    connect(patternEdit_, &QLineEdit::returnPressed, this, [this] { Finish(DialogResult::Find); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(patternEdit_);
    // Stretch 1 gives the hint whatever height the dialog gains, so the soft keys stay at the
    // bottom.
    layout->addWidget(hint, 1);
    layout->addWidget(keys);
    resize(360, 200);
    widgets::CentreOnScreen(this);
    patternEdit_->setFocus();
}

DialogResult QtSearchDialog::ShowModal() {
    // Reset so that a dialog shown again does not report the previous run's result.
    result_ = DialogResult::Open;
    exec();
    return result_;
}

std::u16string QtSearchDialog::Text() const { return patternEdit_->text().toStdU16String(); }

void QtSearchDialog::Finish(DialogResult result) {
    result_ = result;
    // The result also becomes exec's return code, but ShowModal reads result_ instead.
    done(static_cast<int>(result));
}

// The user's title-bar button cancels, as in every desktop dialog with a cancel button; a close
// request from anywhere else is refused.
void QtSearchDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    // spontaneous is true only for events from the window system, such as the title-bar button; a
    // close() from code is ignored and leaves the dialog open.
    if (event->spontaneous()) Finish(DialogResult::Cancel);
}

void QtSearchDialog::reject() { Finish(DialogResult::Cancel); }

std::unique_ptr<tarvik::SearchDialog> QtSearchDialogFactory::NewSearchDialog() {
    return std::make_unique<QtSearchDialog>(parent_);
}

}  // namespace tarvik::ui
