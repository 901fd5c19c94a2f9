#include "web/update_window.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "web/html_view.h"
#include "web/product.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::web {
namespace {

// The edition this program is, and the date of the bases it was made with, as the check page
// expects them.
constexpr char kEdition[] = "desktop";
constexpr char kBasesDate[] = "20090324";

QString NoticePage(const QUrl& site) {
    return QStringLiteral(
               "<html><body>Сейчас будет произведена попытка подключиться к интернету и проверить "
               "обновления...<br>В случае успешного подключения тут отобразится информация о версии.<br><br>"
               "Также проверить наличие новой версии можно вручную на сайте %1.</body></html>")
        .arg(SiteAddress(site).toHtmlEscaped());
}

// The check page, its three keys in the order the site reads them.
QUrl CheckUrl(const QUrl& site) {
    QUrl url = SitePage(site, QStringLiteral("/check.php"));
    url.setQuery(
        QStringLiteral("id=%1&base=%2&app=%3")
            .arg(QLatin1String(kEdition), QLatin1String(kBasesDate), QLatin1String(kProgramVersionDigits)));
    return url;
}

}  // namespace

UpdateWindow::UpdateWindow(const QUrl& site, QWidget* parent) : QDialog(parent) {
    setObjectName("UpdateWindow");
    setWindowTitle(QStringLiteral("Обновление"));

    auto* keys = new widgets::SoftKeyBar(this);
    keys->SetLeftKey(QStringLiteral("Ok"));
    connect(keys, &widgets::SoftKeyBar::leftPressed, this, &QDialog::accept);

    view_ = new HtmlView(HtmlView::Kind::Browser, this);
    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(view_, 1);
    layout->addWidget(keys);
    resize(480, 560);
    widgets::CentreOnParent(this);

    view_->EnableContextMenu();
    view_->ShowOwnErrorPages(site);
    view_->ShowHtml(NoticePage(site).toStdU16String());
    view_->Navigate(CheckUrl(site));
    view_->setFocus();
    // Whatever holds the focus, even a page of the site, Esc closes the window as "Ok" does.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QDialog::accept);
}

// The view, the costly part with its own renderer, goes first.
UpdateWindow::~UpdateWindow() { delete view_; }

// The close request itself is declined; the window ends as "Ok" ends it.
void UpdateWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    done(Accepted);
}

}  // namespace tarvik::web
