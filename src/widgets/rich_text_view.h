#pragma once

#include <QColor>
#include <QTextBrowser>
#include <cstdint>
#include <functional>

#include "reader/platform.h"
#include "widgets/text_sizes.h"

namespace tarvik::widgets {

// The view of the program's own pages, the reader's and the About page: rich text drawn in the
// program's own process. Pages come from base files, so the view loads nothing (no image, style
// sheet or frame, local, remote or inline), runs nothing and follows no link. The outermost
// <body> tag's bgcolor and text decide the page's colours; later <body> tags count for nothing.
// On a dark background (night) every colour the page sets, its links, selection and scroll bars
// are drawn readable; on a wide view the text keeps to a centred column of 45 em. Markup nested
// too deep for the toolkit is shown flat (MarkupBounds). The window's shortcuts win over the
// view's keys; Tab leaves the view.
class RichTextView final : public QTextBrowser, public tarvik::HtmlView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RichTextView)

public:
    // The text size of the default level: a browser's medium text, 16 pixels at 96 dpi.
    static constexpr double kBasePointSize = 12.0;

    explicit RichTextView(QWidget* parent = nullptr);
    ~RichTextView() override;

    // A right click or the menu key opens a menu (off until enabled): copying and selecting all.
    void EnableContextMenu();
    // What the menu's "Копировать" does when nothing is selected: copy the whole page as the
    // window's own copy command does. Without it, the view copies the text it shows.
    void SetPageCopier(std::function<void()> copyPage);
    // Replaces the document shown with html, whatever its size, and emits loadFinished(true)
    // once back in the event loop. html itself is left as given: only the copy shown is
    // converted.
    void ShowHtml(std::u16string_view html) override;
    // Levels outside 0..4 are shown at the nearest level.
    void SetZoomLevel(std::int32_t level) override;
    // The colour behind a page that sets none of its own; white until set.
    void SetBackground(const QColor& colour);

    std::int32_t ZoomLevel() const { return zoomLevel_; }

    // Every resource is absent.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // The document handed to ShowHtml is shown.
    void loadFinished(bool ok);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(std::u16string_view html);
    double ZoomFactor() const;
    QFont PageFont() const;
    void FitToZoom(QTextDocument* document) const;
    void FitLines(QTextDocument* document) const;
    QColor PageBackground() const;
    QColor PageText() const;
    void ApplyColours();
    void CopySelectionOrPage();

    QObject* missingImages_;
    std::function<void()> copyPage_;
    std::int32_t zoomLevel_ = kDefaultZoomLevel;
    QPalette dayPalette_;
    QColor background_ = Qt::white;
    QColor pageBackground_;  // what the page shown asked for, if anything
    QColor pageText_;
};

}  // namespace tarvik::widgets
