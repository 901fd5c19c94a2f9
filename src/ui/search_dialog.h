#pragma once

#include <QDialog>

#include "reader/platform.h"

class QLabel;
class QLineEdit;

namespace tarvik::ui {

// Asks for what to search: the prompt, the edit box and the hint about the wildcards, top to
// bottom, with the soft keys "Найти" and "Отмена". A close request from the program is
// refused; the title-bar button and Esc end the dialog as "Отмена" does.
class QtSearchDialog final : public QDialog, public tarvik::SearchDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtSearchDialog)

public:
    explicit QtSearchDialog(QWidget* parent);

    DialogResult ShowModal() override;
    std::u16string Text() const override;

    DialogResult Result() const { return result_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Finish(DialogResult result);

    QLineEdit* patternEdit_;
    DialogResult result_ = DialogResult::Open;
};

// Makes a new dialog, parented to the reader window, for each search.
class QtSearchDialogFactory final : public SearchDialogFactory {
public:
    explicit QtSearchDialogFactory(QWidget* parent) : parent_(parent) {}
    std::unique_ptr<tarvik::SearchDialog> NewSearchDialog() override;

private:
    QWidget* parent_;
};

}  // namespace tarvik::ui
