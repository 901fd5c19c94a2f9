#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>
#include <cstdint>

#include "reader/platform.h"
#include "widgets/text_sizes.h"

class QWebEngineView;
class QWebEngineProfile;

namespace tarvik::web {

// The web windows' view: a browser engine's view that fills its host and takes small documents
// of the program's own or URLs, keeps JavaScript and goes where its pages lead. Every view has
// a profile of its own that keeps nothing on disk.
class BrowserView final : public QWidget, public tarvik::HtmlView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserView)

public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    // A long press or right click opens the engine's menu (off until enabled).
    void EnableContextMenu();
    // Replaces the document shown with html, a page of the program's own of some KB.
    void ShowHtml(std::u16string_view html) override;
    // Loads url in place of the document shown; a document handed to ShowHtml just before is
    // shown first, while url loads.
    void Navigate(const QUrl& url);
    // A page that cannot be reached shows as our own page, in Russian, that names site, in
    // place of the engine's error page.
    void ShowOwnErrorPages(const QUrl& site);
    // Levels outside 0..4 are shown at the nearest level.
    void SetZoomLevel(std::int32_t level) override;
    void StopLoading();

    std::int32_t ZoomLevel() const { return zoomLevel_; }
    QWebEngineView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A document handed to ShowHtml or a URL handed to Navigate finished loading.
    void loadFinished(bool ok);

private:
    void ApplyZoom();

    QWebEngineProfile* profile_;
    QWebEngineView* view_;
    std::int32_t zoomLevel_ = widgets::kDefaultZoomLevel;
    std::uint64_t documentNumber_ = 0;
    QUrl shownDocument_;   // the document of ShowHtml until it has loaded
    QByteArray document_;  // its bytes until then
    bool documentRetried_ = false;
    QUrl queued_;  // the URL to load after it
    QUrl site_;    // the site our error pages name, if they are on
};

}  // namespace tarvik::web
