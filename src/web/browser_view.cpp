#include "web/browser_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "web/browser_page.h"
#include "web/page_focus_guard.h"
#include "web/unreachable_page.h"

namespace tarvik::web {

namespace {

// A page that failed on the way, not one the user stopped or the server answered with an error.
bool Unreachable(const QWebEngineLoadingInfo& info) {
    switch (info.errorDomain()) {
        case QWebEngineLoadingInfo::ConnectionErrorDomain:
        case QWebEngineLoadingInfo::CertificateErrorDomain:
        case QWebEngineLoadingInfo::HttpErrorDomain:
        case QWebEngineLoadingInfo::DnsErrorDomain:
            return true;
        default:
            return false;
    }
}

// Keys that belong to the window whatever the page makes of them: closing and the menu.
bool WindowKey(const QKeyEvent& key) {
    const int code = key.key();
    return code == Qt::Key_Escape || code == Qt::Key_F10 || code == Qt::Key_Menu;
}

// The type of the documents the program hands in.
const QString kDocumentType = QStringLiteral("text/html;charset=UTF-8");

}  // namespace

BrowserView::BrowserView(QWidget* parent)
    : QWidget(parent), profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)) {
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEnginePage* page = new BrowserPage(profile_, view_);
    new PageFocusGuard(view_);
    // Pages that name no font read best in the desktop's own sans-serif, as on a phone.
    page->settings()->setFontFamily(QWebEngineSettings::StandardFont,
                                    QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    view_->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && Unreachable(info) &&
            !site_.isEmpty()) {
            QMetaObject::invokeMethod(
                this,
                [this, url = info.url(), code = info.errorCode()] {
                    ShowHtml(UnreachablePage(url, site_, code).toStdU16String());
                },
                Qt::QueuedConnection);
            return;
        }
        // A failed load of the site can still end after the document shown in its place has
        // started, and take that document down with it: the document is handed in once more.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
            info.url().scheme() == QLatin1String("data") && !shownDocument_.isEmpty() &&
            !std::exchange(documentRetried_, true)) {
            view_->page()->setContent(document_, kDocumentType, shownDocument_);
            return;
        }
        if (info.url() != shownDocument_) return;
        shownDocument_.clear();
        document_.clear();
        if (!queued_.isEmpty()) view_->load(std::exchange(queued_, QUrl()));
    });
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // The engine may forget the zoom when a new document comes in.
        ApplyZoom();
        emit loadFinished(ok);
    });

    setAccessibleName(QStringLiteral("Страница"));
    view_->setAccessibleName(accessibleName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && view_->isAncestorOf(now) && now != view_) now->installEventFilter(this);
    });
    ApplyZoom();
}

// The engine's own widget inside the view claims keys such as Esc for the page. A web page
// keeps its keys but the window's own: closing and the menu.
bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_ && event->type() == QEvent::ShortcutOverride &&
        WindowKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The page goes before its profile: the engine wants no page left on a deleted profile.
BrowserView::~BrowserView() { delete view_; }

void BrowserView::EnableContextMenu() { view_->setContextMenuPolicy(Qt::DefaultContextMenu); }

// Each document gets an address of its own as its base, by which its load is recognised.
void BrowserView::ShowHtml(std::u16string_view html) {
    // A byte order mark settles the encoding before the engine guesses it.
    QByteArray document("\xEF\xBB\xBF");
    document += QString::fromUtf16(html.data(), static_cast<qsizetype>(html.size())).toUtf8();
    shownDocument_ = QUrl(QStringLiteral("about:blank#document-%1").arg(++documentNumber_));
    queued_.clear();
    document_ = std::move(document);
    documentRetried_ = false;
    view_->page()->setContent(document_, kDocumentType, shownDocument_);
}

// A load cancels the one before it: a URL waits until the document shown just before it has
// loaded, so that the document is seen while the URL loads.
void BrowserView::Navigate(const QUrl& url) {
    if (shownDocument_.isEmpty()) {
        view_->load(url);
    } else {
        queued_ = url;
    }
}

void BrowserView::ShowOwnErrorPages(const QUrl& site) {
    site_ = site;
    view_->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

void BrowserView::SetZoomLevel(std::int32_t level) {
    zoomLevel_ = level;
    ApplyZoom();
}

void BrowserView::StopLoading() {
    queued_.clear();
    view_->stop();
}

void BrowserView::ApplyZoom() { view_->setZoomFactor(widgets::ZoomFactorOf(zoomLevel_)); }

}  // namespace tarvik::web
