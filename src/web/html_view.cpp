#include "web/html_view.h"

#include <QApplication>
#include <QFontDatabase>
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

namespace tarvik::web {

void HtmlView::RegisterSchemes() {
    QWebEngineUrlScheme scheme(kPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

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
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus || info.url() != shownDocument_) return;
        shownDocument_.clear();
        if (!queued_.isEmpty()) view_->load(std::exchange(queued_, QUrl()));
    });
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // The engine may forget the zoom when a new document comes in.
        ApplyZoom();
        emit loadFinished(ok);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    if (kind == Kind::ReaderPages) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && view_->isAncestorOf(now)) now->installEventFilter(this);
        });
    }
    ApplyZoom();
}

// The engine's own widget inside the view claims keys such as Esc for the page. A reader page
// has nothing to do with them, so there the window's shortcuts win: Esc closes, arrows turn
// the page.
bool HtmlView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched != view_) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The page goes before its profile: the engine wants no page left on a deleted profile.
HtmlView::~HtmlView() { delete view_; }

void HtmlView::EnableContextMenu() { view_->setContextMenuPolicy(Qt::DefaultContextMenu); }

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

}  // namespace

void HtmlView::ShowHtml(std::u16string_view html) {
    QString page = QString::fromUtf16(html.data(), static_cast<qsizetype>(html.size()));
    if (kind_ == Kind::ReaderPages) LetTheOutermostFrameDecide(page);
    // A byte order mark settles the encoding before the engine guesses it.
    QByteArray document("\xEF\xBB\xBF");
    document += page.toUtf8();
    pages_->SetDocument(std::move(document));
    // A new URL each time, so the engine never serves an older document from its cache.
    shownDocument_ =
        QUrl(QStringLiteral("%1:page/%2").arg(QLatin1String(kPageScheme)).arg(++documentNumber_));
    queued_.clear();
    view_->load(shownDocument_);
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
