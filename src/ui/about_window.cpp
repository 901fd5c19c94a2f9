/*
 * Builds the About window, which shows a built-in HTML page naming the site, and a title panel
 * whose version label shows the program's version digits as a dotted number. The public
 * constructor creates the view and hands it to the private one. The private constructor passes the
 * view to PageWindow and also keeps it for View(). The soft key "Ok", Return and Enter all accept
 * the dialog.
 */
#include "ui/about_window.h"

#include <QLabel>
#include <QShortcut>

#include "widgets/product.h"
#include "widgets/rich_text_view.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::ui {
namespace {

// The site address is HTML-escaped before filling %1, so a < or & in it shows as text, not markup.
QString AboutPage(const QUrl& site) {
    return QStringLiteral(
               "<html><body><center>© 2009, команда Тарвика<br>%1</center>"
               "<i>Сборник коротких смешных текстов: цитаты, байки из жизни программистов, поговорки.</i>"
               "<br>Новые версии программы и новые базы ищите на нашем сайте."
               "<br><b>Спасибо:</b>"
               "<br>создателям библиотеки окон Qt — за основу, на которой стоят окна программы;"
               "<br>автору логотипа — за солнце над раскрытой книгой;"
               "<br>всем, кто помогал в разработке и совершенствовании программы</body></html>")
        .arg(widgets::SiteAddress(site).toHtmlEscaped());
}

// "Version 0.84" for the digits "084": the first digit, a point, the rest.
QString VersionText(const QString& digits) {
    // Everything after the first digit follows the point, so "1234" gives "Version 1.234" and an
    // empty string gives "Version .".
    return QStringLiteral("Version ") + digits.left(1) + QLatin1Char('.') + digits.mid(1);
}

}  // namespace

AboutWindow::AboutWindow(const QUrl& site, QWidget* parent)
    : AboutWindow(site, new widgets::RichTextView, parent) {}

AboutWindow::AboutWindow(const QUrl& site, widgets::RichTextView* view, QWidget* parent)
    : PageWindow("AboutWindow", QStringLiteral("О программе"), view, QSize(420, 560), parent), view_(view) {
    setFont(widgets::WindowFont());
    Keys()->SetLeftKey(QStringLiteral("Ok"));
    connect(Keys(), &widgets::SoftKeyBar::leftPressed, this, &QDialog::accept);

    QWidget* panel = widgets::MakeTitlePanel(QStringLiteral(":/FORM2_IMAGELIST1"), QString(),
                                             QStringLiteral("VersionLabel"), 58, this);
    AddPanel(panel);
    view_->ShowHtml(AboutPage(site).toStdU16String());
    // Whatever holds the focus, Enter closes the window as "Ok" does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QDialog::accept);
    // The name must match the one passed to MakeTitlePanel above, since findChild returns null
    // when no such label exists.
    auto* version = panel->findChild<QLabel*>(QStringLiteral("VersionLabel"));
    version->setText(VersionText(QString::fromLatin1(widgets::kProgramVersionDigits)));
    // The size hint is taken after the text is set, so the label fits the new version string.
    version->resize(version->sizeHint());
}

}  // namespace tarvik::ui
