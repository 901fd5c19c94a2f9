#pragma once

#include <QDialog>
#include <QSize>

namespace tarvik::widgets {

class SoftKeyBar;

// The frame the About, update and online windows share: an optional panel on top, the page's
// view filling the rest, the soft keys below, centred on the opener. Esc, whatever holds the
// focus (a page of a site included), and a close request end the window with result 1.
class PageWindow : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageWindow)

public:
    ~PageWindow() override;

public slots:
    void reject() override;

protected:
    // Builds the frame around view, which the window takes and which gets the focus.
    PageWindow(const char* name, const QString& title, QWidget* view, QSize size, QWidget* parent);
    SoftKeyBar* Keys() const { return keys_; }
    // Puts panel above the view.
    void AddPanel(QWidget* panel);
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* view_;
    SoftKeyBar* keys_;
};

}  // namespace tarvik::widgets
