#include "widgets/rich_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <algorithm>
#include <iterator>

#include "widgets/markup_bounds.h"
#include "widgets/night_colours.h"

namespace tarvik::widgets {
namespace {

// A browser's margin around the body and indent of a list, at the default level.
constexpr qreal kPageMargin = 8;
constexpr qreal kListIndent = 40;
// The widest line of text, in em: wider lines are hard to follow back to their start.
constexpr qreal kMaxLineEms = 45;
// The selection at night: white text on a blue that stands apart from a black page.
const QColor kNightHighlight(0x2A, 0x5C, 0xAA);
// A night page's scroll bars: a mid-grey handle on a groove close to black, 5:1 apart. The
// style's own bars draw groove and handle from one colour, too close for a dark page.
constexpr QStringView kNightScrollBars =
    u"QScrollBar { background: #1a1a1a; border: none; }"
    u"QScrollBar::handle { background: #8a8a8a; border-radius: 3px; margin: 2px; }"
    u"QScrollBar::handle:vertical { min-height: 24px; }"
    u"QScrollBar::handle:horizontal { min-width: 24px; }"
    u"QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
    u"QScrollBar::add-page, QScrollBar::sub-page { background: none; }";
// The size of an image's mark where the page gives none.
constexpr qreal kMissingImageSide = 16;

// A document that fetches nothing: every resource it asks for is absent, whatever its address,
// local, remote or inline.
class InertDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Draws every image as an empty frame. The toolkit's own handler reads an image's name from disk
// when no resource answers, which would show local pictures and could block on a named pipe;
// images never decoded also cost nothing, however large they claim to be.
class MissingImages final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QTextImageFormat image = format.toImageFormat();
        return {image.width() > 0 ? image.width() : kMissingImageSide,
                image.height() > 0 ? image.height() : kMissingImageSide};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        painter->save();
        painter->setPen(QColor(0x99, 0x99, 0x99));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
};

bool Space(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// rest starts with name, in any case, as a whole tag name.
bool StartsWithName(QStringView rest, QStringView name) {
    if (!rest.startsWith(name, Qt::CaseInsensitive)) return false;
    if (rest.size() == name.size()) return true;
    const QChar after = rest[name.size()];
    return Space(after) || after == u'/' || after == u'>';
}

// The length of the name of the tag that rest starts just after its '<', or 0 where rest starts no
// tag the bounds follow: a name starts with a letter and runs up to white space, '/' or '>'.
qsizetype TagNameLength(QStringView rest) {
    const qsizetype start = rest.startsWith(u'/') ? 1 : 0;
    if (rest.size() <= start || !rest[start].isLetter() || rest[start].unicode() > 0x7F) return 0;
    qsizetype at = start;
    while (at < rest.size() && !Space(rest[at]) && rest[at] != u'/' && rest[at] != u'>') ++at;
    return at - start;
}

// A tag, with what a page's colours come from in a <body> tag.
struct Tag {
    qsizetype end = 0;  // just past the tag's '>', or the end of the page for a tag never closed
    QString background;
    QString text;
};

// Reads the attributes from at, just after the tag's name, as a browser's tokenizer does: a value
// in double or single quotes, or bare up to white space or '>'. The first of two attributes of
// one name counts.
Tag ReadTag(QStringView html, qsizetype at) {
    Tag tag;
    bool backgroundSeen = false;
    bool textSeen = false;
    const qsizetype size = html.size();
    while (true) {
        while (at < size && (Space(html[at]) || html[at] == u'/')) ++at;
        if (at >= size) break;
        if (html[at] == u'>') {
            tag.end = at + 1;
            return tag;
        }
        const qsizetype nameStart = at++;  // a leading '=' belongs to the name
        while (at < size && !Space(html[at]) && html[at] != u'/' && html[at] != u'>' && html[at] != u'=')
            ++at;
        const QStringView name = html.mid(nameStart, at - nameStart);
        while (at < size && Space(html[at])) ++at;
        QStringView value;
        if (at < size && html[at] == u'=') {
            ++at;
            while (at < size && Space(html[at])) ++at;
            if (at < size && (html[at] == u'"' || html[at] == u'\'')) {
                const qsizetype close = html.indexOf(html[at], at + 1);
                if (close < 0) break;
                value = html.mid(at + 1, close - at - 1);
                at = close + 1;
            } else {
                const qsizetype valueStart = at;
                while (at < size && !Space(html[at]) && html[at] != u'>') ++at;
                value = html.mid(valueStart, at - valueStart);
            }
        }
        if (!backgroundSeen && name.compare(u"bgcolor", Qt::CaseInsensitive) == 0) {
            backgroundSeen = true;
            tag.background = value.toString();
        } else if (!textSeen && name.compare(u"text", Qt::CaseInsensitive) == 0) {
            textSeen = true;
            tag.text = value.toString();
        }
    }
    tag.end = size;
    return tag;
}

// Elements whose contents a browser never shows and the toolkit would show as text.
constexpr QStringView kHiddenElements[] = {u"script", u"iframe", u"noembed", u"noframes"};
// Tags a browser takes as empty, or ignores within a body, whose contents in the toolkit would be
// all that follows them, hidden.
constexpr QStringView kDroppedTags[] = {u"link", u"head", u"/head"};

// Where the element whose contents start at from ends: just past its closing tag, or the end of
// the page, where a browser takes all that follows as its contents.
qsizetype HiddenElementEnd(QStringView html, qsizetype from, QStringView name) {
    qsizetype at = from;
    while ((at = html.indexOf(u"</", at)) >= 0) {
        if (StartsWithName(html.mid(at + 2), name)) {
            const qsizetype close = html.indexOf(u'>', at);
            return close < 0 ? html.size() : close + 1;
        }
        at += 2;
    }
    return html.size();
}

// A colour as HTML's attributes give it: a name, #rgb, #rrggbb, or six hex digits bare; invalid
// for anything else.
QColor AttributeColour(const QString& value) {
    const QString trimmed = value.trimmed();
    QColor colour = QColor::fromString(trimmed);
    if (!colour.isValid() && trimmed.size() == 6) {
        colour = QColor::fromString(QLatin1Char('#') + trimmed);
    }
    return colour.isValid() && colour.alpha() == 255 ? colour : QColor();
}

struct Renderable {
    QString html;
    QColor background;
    QColor text;
};

// The page as the toolkit is to show it. The toolkit takes the colours of the last <body> tag,
// and a page switched between day and night wraps the page before it, frames and all: here the
// outermost frame decides. Its colours are taken out of the page for the view's palette, and
// every later <body> tag is dropped. So are the contents of the elements a browser hides, and the
// tags that would hide the rest of the page. Comments are passed over.
Renderable Convert(const QString& page) {
    Renderable shown;
    shown.html.reserve(page.size());
    const QStringView html(page);
    bool bodySeen = false;
    MarkupBounds bounds;
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = html.indexOf(u'<', at)) >= 0) {
        const QStringView rest = html.mid(at + 1);
        if (rest.startsWith(u"!--")) {
            const qsizetype close = html.indexOf(u"-->", at + 4);
            if (close < 0) break;
            at = close + 3;
            continue;
        }
        qsizetype end = -1;
        if (StartsWithName(rest, u"body")) {
            const Tag tag = ReadTag(html, at + 5);
            shown.html += html.mid(copied, at - copied);
            if (!bodySeen) {
                bodySeen = true;
                shown.html += QStringLiteral("<body>");
                shown.background = AttributeColour(tag.background);
                shown.text = AttributeColour(tag.text);
            }
            end = tag.end;
        } else {
            for (const QStringView name : kHiddenElements) {
                if (!StartsWithName(rest, name)) continue;
                shown.html += html.mid(copied, at - copied);
                end = HiddenElementEnd(html, at + 1 + name.size(), name);
                break;
            }
            for (const QStringView name : kDroppedTags) {
                if (end >= 0 || !StartsWithName(rest, name)) continue;
                shown.html += html.mid(copied, at - copied);
                end = ReadTag(html, at + 1 + name.size()).end;
            }
        }
        if (const qsizetype nameLength = end < 0 ? TagNameLength(rest) : 0; nameLength > 0) {
            const bool closing = rest.startsWith(u'/');
            const QString name = rest.mid(closing ? 1 : 0, nameLength).toString().toLower();
            const qsizetype tagEnd = ReadTag(html, at + 1 + (closing ? 1 : 0) + nameLength).end;
            const bool selfClosing = tagEnd >= 2 && html[tagEnd - 1] == u'>' && html[tagEnd - 2] == u'/';
            const MarkupBounds::Verdict verdict =
                closing ? bounds.Close(name) : bounds.Open(name, selfClosing, html.size() - tagEnd);
            if (verdict == MarkupBounds::Verdict::Keep) {
                at = tagEnd;
                continue;
            }
            shown.html += html.mid(copied, at - copied);
            if (verdict == MarkupBounds::Verdict::DropForSpace) shown.html += u' ';
            end = tagEnd;
        }
        if (end < 0) {
            ++at;
        } else {
            at = copied = end;
        }
    }
    shown.html += html.mid(copied);
    return shown;
}

}  // namespace

RichTextView::RichTextView(QWidget* parent) : QTextBrowser(parent), missingImages_(new MissingImages(this)) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFrameShape(QFrame::NoFrame);
    dayPalette_ = palette();
    setAccessibleName(QStringLiteral("Страница"));
    viewport()->setAccessibleName(accessibleName());
    setFont(PageFont());
    Show(u"");
}

void RichTextView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    FitLines(document());
}

RichTextView::~RichTextView() = default;

void RichTextView::EnableContextMenu() { setContextMenuPolicy(Qt::DefaultContextMenu); }

void RichTextView::SetPageCopier(std::function<void()> copyPage) { copyPage_ = std::move(copyPage); }

void RichTextView::ShowHtml(std::u16string_view html) {
    Show(html);
    QMetaObject::invokeMethod(
        this, [this] { emit loadFinished(true); }, Qt::QueuedConnection);
}

// The new document is built whole and the palette set before it replaces the old one, all before
// the next paint: no frame shows the old page's colours under the new one.
void RichTextView::Show(std::u16string_view html) {
    const Renderable shown = Convert(QString::fromUtf16(html.data(), static_cast<qsizetype>(html.size())));
    auto* document = new InertDocument(this);
    document->setUndoRedoEnabled(false);
    FitToZoom(document);
    // A provider set for the whole program would answer where the document does not.
    document->setResourceProvider([](const QUrl&) { return QVariant(); });
    document->setHtml(shown.html);
    FitLines(document);
    pageBackground_ = shown.background;
    pageText_ = shown.text;
    if (IsDark(PageBackground())) KeepColoursReadable(document, PageBackground(), PageText());
    // The layout comes last, so that it lays out the page once, with the colours drawn.
    document->documentLayout()->registerHandler(QTextFormat::ImageObject, missingImages_);
    ApplyColours();
    const QPointer<QTextDocument> old = this->document();
    setDocument(document);
    if (old && old->parent() == this) delete old;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void RichTextView::SetZoomLevel(std::int32_t level) {
    zoomLevel_ = level;
    setFont(PageFont());
    FitToZoom(document());
}

void RichTextView::SetBackground(const QColor& colour) {
    background_ = colour;
    ApplyColours();
}

QVariant RichTextView::loadResource(int, const QUrl&) { return {}; }

// The window's shortcuts (next, back, close, the menus, copy) win, whatever the view's interaction
// flags would make it claim; keys no shortcut wants still reach the view, so Up and Down scroll.
bool RichTextView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return true;
    }
    return QTextBrowser::event(event);
}

void RichTextView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setObjectName("pageMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("&Копировать"), this, [this] { CopySelectionOrPage(); });
    menu->addAction(QStringLiteral("Выделить &всё"), this, &QTextEdit::selectAll);
    menu->popup(event->globalPos());
}

// Links lead nowhere, so Tab leaves the page rather than stepping through them.
bool RichTextView::focusNextPrevChild(bool next) { return QTextEdit::focusNextPrevChild(next); }

double RichTextView::ZoomFactor() const { return ZoomFactorOf(zoomLevel_); }

QFont RichTextView::PageFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(kBasePointSize * ZoomFactor());
    // The page's font is its own, whatever the window's.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

// The page's margin and list indents grow with its text, as in a browser's zoom.
void RichTextView::FitToZoom(QTextDocument* document) const {
    document->setDefaultFont(font());
    document->setDocumentMargin(kPageMargin * ZoomFactor());
    document->setIndentWidth(kListIndent * ZoomFactor());
    FitLines(document);
}

// On a wide view the text keeps to a column of readable lines in the middle.
void RichTextView::FitLines(QTextDocument* document) const {
    const qreal em = QFontInfo(font()).pixelSize();
    const qreal margin = document->documentMargin();
    const qreal side = std::max(margin, (viewport()->width() - kMaxLineEms * em) / 2);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    if (frame.leftMargin() == side && frame.rightMargin() == side) return;
    frame.setLeftMargin(side);
    frame.setRightMargin(side);
    document->rootFrame()->setFrameFormat(frame);
}

QColor RichTextView::PageBackground() const {
    return pageBackground_.isValid() ? pageBackground_ : background_;
}

// A page without colours of its own is black on the background set, as in a browser; on a dark
// background, whatever the page asks for, its text, links, selection and scroll bars read.
QColor RichTextView::PageText() const {
    const QColor text = pageText_.isValid() ? pageText_ : QColor(Qt::black);
    return IsDark(PageBackground()) ? ReadableText(text, PageBackground()) : text;
}

void RichTextView::ApplyColours() {
    const QColor background = PageBackground();
    QPalette colours = dayPalette_;
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Text, PageText());
    const bool night = IsDark(background);
    if (night) {
        for (const QPalette::ColorRole role : {QPalette::Link, QPalette::LinkVisited})
            colours.setColor(role, ReadableText(colours.color(role), background));
        colours.setColor(QPalette::Highlight, kNightHighlight);
        colours.setColor(QPalette::HighlightedText, Qt::white);
    }
    setPalette(colours);
    const QString bars = night ? kNightScrollBars.toString() : QString();
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        if (bar->styleSheet() != bars) bar->setStyleSheet(bars);
    }
}

void RichTextView::CopySelectionOrPage() {
    if (textCursor().hasSelection()) {
        copy();
    } else if (copyPage_) {
        copyPage_();
    } else {
        QGuiApplication::clipboard()->setText(toPlainText());
    }
}

}  // namespace tarvik::widgets

#include "rich_text_view.moc"
