#include "web/html_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <algorithm>

#include "web/browser_page.h"
#include "web/page_focus_guard.h"
#include "web/page_scheme.h"
#include "web/reader_page.h"
#include "web/request_guard.h"
#include "web/unreachable_page.h"

namespace tarvik::web {

void HtmlView::RegisterSchemes() {
    QWebEngineUrlScheme scheme(kPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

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

}  // namespace

HtmlView::HtmlView(Kind kind, QWidget* parent)
    : QWidget(parent),
      profile_(new QWebEngineProfile(this)),
      pages_(new PageSchemeHandler(this)),
      view_(new QWebEngineView(this)),
      kind_(kind) {
    profile_->installUrlSchemeHandler(kPageScheme, pages_);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    QWebEnginePage* page = nullptr;
    if (kind == Kind::ReaderPages) {
        profile_->setUrlRequestInterceptor(new RequestGuard(profile_));
        page = new ReaderPage(profile_, view_);
        QWebEngineSettings* settings = page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        view_->setAcceptDrops(false);
    } else {
        page = new BrowserPage(profile_, view_);
        new PageFocusGuard(view_);
    }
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
        if (info.url() != shownDocument_) return;
        shownDocument_.clear();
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

// The engine's own widget inside the view claims keys such as Esc for the page. A reader page
// has nothing to do with them, so there the window's shortcuts win: Esc closes, arrows turn
// the page, and Tab leaves the page for the soft keys. A web page keeps its keys but the
// window's own.
bool HtmlView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride &&
        (kind_ == Kind::ReaderPages || WindowKey(*static_cast<QKeyEvent*>(event)))) {
        event->ignore();
        return true;
    }
    if (kind_ == Kind::ReaderPages && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The page goes before its profile: the engine wants no page left on a deleted profile.
HtmlView::~HtmlView() { delete view_; }

// A reader page offers only what works on it; the engine's own menu, translated, serves a
// web page.
void HtmlView::EnableContextMenu() {
    if (kind_ == Kind::Browser) {
        view_->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* menu = new QMenu(this);
        menu->setObjectName("pageMenu");
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* copy = menu->addAction(QStringLiteral("&Копировать"), this,
                                        [this] { view_->triggerPageAction(QWebEnginePage::Copy); });
        copy->setEnabled(view_->hasSelection());
        menu->addAction(QStringLiteral("Выделить &всё"), this,
                        [this] { view_->triggerPageAction(QWebEnginePage::SelectAll); });
        menu->popup(view_->mapToGlobal(at));
    });
}

namespace {

// Switching night mode wraps the page shown in one more frame, the new one outside. The engine
// lends a later <body> tag's colours to the first body when the first sets none, so a page
// switched back to day would stay black: the view renders every body tag after the first as
// an inert element, and the outermost frame decides the colours.
void LetTheOutermostFrameDecide(QString& html) {
    static const QRegularExpression laterBody(QStringLiteral("<body(?=[\\s>/])"),
                                              QRegularExpression::CaseInsensitiveOption);
    const qsizetype first = html.indexOf(laterBody);
    if (first < 0) return;
    qsizetype at = first + 1;
    while ((at = html.indexOf(laterBody, at)) >= 0) html.replace(at + 1, 4, QStringLiteral("tarvik-frame"));
}

// The engine takes a document inline as a data URL of its percent-encoded UTF-8, up to this
// length; past it the document goes through the page scheme.
constexpr qsizetype kInlineLimit = 2 * 1024 * 1024 - 64;

bool FitsInline(const QByteArray& utf8) {
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        length += plain ? 1 : 3;
        if (length > kInlineLimit) return false;
    }
    return true;
}

}  // namespace

// A document that fits goes in inline: no new address to navigate to, so night pages follow
// each other without a blank frame and in a fraction of the time. Each still gets an address
// of its own as its base, by which its load is recognised.
void HtmlView::ShowHtml(std::u16string_view html) {
    QString page = QString::fromUtf16(html.data(), static_cast<qsizetype>(html.size()));
    if (kind_ == Kind::ReaderPages) LetTheOutermostFrameDecide(page);
    // A byte order mark settles the encoding before the engine guesses it.
    QByteArray document("\xEF\xBB\xBF");
    document += page.toUtf8();
    // A new URL each time, so the engine never serves an older document from its cache.
    shownDocument_ =
        QUrl(QStringLiteral("%1:page/%2").arg(QLatin1String(kPageScheme)).arg(++documentNumber_));
    queued_.clear();
    if (FitsInline(document)) {
        pages_->SetDocument({});
        view_->page()->setContent(document, QByteArrayLiteral("text/html;charset=UTF-8"), shownDocument_);
    } else {
        pages_->SetDocument(std::move(document));
        view_->load(shownDocument_);
    }
}

// A load cancels the one before it: a URL waits until the document shown just before it has
// loaded, so that the document is seen while the URL loads.
void HtmlView::Navigate(const QUrl& url) {
    if (shownDocument_.isEmpty()) {
        view_->load(url);
    } else {
        queued_ = url;
    }
}

void HtmlView::ShowOwnErrorPages(const QUrl& site) {
    site_ = site;
    view_->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

void HtmlView::SetZoomLevel(std::int32_t level) {
    zoomLevel_ = level;
    ApplyZoom();
}

void HtmlView::StopLoading() {
    queued_.clear();
    view_->stop();
}

void HtmlView::SetBackground(const QColor& colour) { view_->page()->setBackgroundColor(colour); }

void HtmlView::ApplyZoom() {
    const std::int32_t nearest = std::clamp<std::int32_t>(zoomLevel_, 0, std::size(kZoomFactors) - 1);
    view_->setZoomFactor(kZoomFactors[nearest]);
}

}  // namespace tarvik::web
