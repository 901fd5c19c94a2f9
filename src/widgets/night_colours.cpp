/*
 * Makes the colours a rich-text document sets itself readable on a dark page. KeepColoursReadable
 * runs a NightPainter, which first walks the frames and table cells to darken their backgrounds,
 * then goes through each block: the block's own background, then each fragment's background and
 * text colour, measured against what lies behind it. Each fix comes from ReadableOn, which mixes a
 * colour step by step towards black or white until the contrast ratio reaches kReadableContrast,
 * and is cached per colour or per pair of text and background colours.
 */
#include "widgets/night_colours.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tarvik::widgets {
namespace {

// Turns an sRGB channel in 0..1 into linear light, as WCAG's relative luminance does; below the
// 0.03928 knee the curve is a straight line.
double Linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

// A linear blend per channel: share 0 gives from, 1 gives to, 0.5 the midpoint; the result is
// always opaque.
QColor Mixed(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// The first colour on the way from colour to towards that reads at the needed contrast against
// other; towards itself where none does.
QColor ReadableOn(const QColor& colour, const QColor& other, const QColor& towards) {
    // 65 tries from share 0 to 1 in steps of 1/64; share 0 returns colour itself when it already
    // reads.
    constexpr int kSteps = 64;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor tried = Mixed(colour, towards, double(step) / kSteps);
        if (ContrastRatio(tried, other) >= kReadableContrast) return tried;
    }
    return towards;
}

// Only a solid brush counts as a colour; no brush, gradients and textures are left as they are.
bool HasColour(const QBrush& brush) { return brush.style() == Qt::SolidPattern; }

class NightPainter final {
public:
    NightPainter(QTextDocument* document, const QColor& pageBackground, const QColor& pageText)
        : document_(document), pageBackground_(pageBackground), pageText_(pageText) {}

    // One edit block: the layout hears of the changes once, not once a fragment.
    void Run() {
        QTextCursor edit(document_);
        edit.beginEditBlock();
        // Frames go first, so that BehindBlock reads their darkened backgrounds when the blocks'
        // text is lightened.
        DarkenFrames(document_->rootFrame());
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            QColor behind = BehindBlock(block);
            if (HasColour(format.background())) {
                format.setBackground(Background(format.background().color()));
                QTextCursor(block).setBlockFormat(format);
                behind = format.background().color();
            }
            LightenText(block, behind);
        }
        edit.endEditBlock();
    }

private:
    // A background the page's own text reads on.
    QColor Background(const QColor& colour) {
        // Cached by RGB, so a colour used by many cells is worked out once.
        const auto found = backgrounds_.constFind(colour.rgb());
        if (found != backgrounds_.cend()) return *found;
        const QColor readable = ContrastRatio(colour, pageText_) >= kReadableContrast
                                    ? colour
                                    : ReadableOn(colour, pageText_, Qt::black);
        backgrounds_.insert(colour.rgb(), readable);
        return readable;
    }

    QColor Text(const QColor& colour, const QColor& behind) {
        const QPair<QRgb, QRgb> key(colour.rgb(), behind.rgb());
        const auto found = texts_.constFind(key);
        if (found != texts_.cend()) return *found;
        const QColor readable = ReadableText(colour, behind);
        texts_.insert(key, readable);
        return readable;
    }

    // The backgrounds of tables, their cells and other frames, within frame.
    void DarkenFrames(QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            QTextFrameFormat format = child->frameFormat();
            if (HasColour(format.background())) {
                format.setBackground(Background(format.background().color()));
                child->setFrameFormat(format);
            }
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                for (int row = 0; row < table->rows(); ++row) {
                    for (int column = 0; column < table->columns(); ++column) {
                        const QTextTableCell cell = table->cellAt(row, column);
                        // cellAt on a position that a spanned cell covers gives that cell, which
                        // starts elsewhere; only its top-left position handles it, so it is
                        // darkened once.
                        if (cell.row() != row || cell.column() != column) continue;  // a spanned cell
                        QTextCharFormat cellFormat = cell.format();
                        if (!HasColour(cellFormat.background())) continue;
                        cellFormat.setBackground(Background(cellFormat.background().color()));
                        table->cellAt(row, column).setFormat(cellFormat);
                    }
                }
            }
            DarkenFrames(child);
        }
    }

    // What a block stands on: the colour of the innermost cell or frame around it that has one.
    QColor BehindBlock(const QTextBlock& block) const {
        const int position = block.position();
        // Walks outward from the block's own frame, stopping below the root frame, so the
        // innermost coloured cell or frame wins.
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame && frame != document_->rootFrame();
             frame = frame->parentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                // In a table, the cell holding the block counts before the table's own frame
                // background.
                const QBrush cell = table->cellAt(position).format().background();
                if (HasColour(cell)) return cell.color();
            }
            const QBrush own = frame->frameFormat().background();
            if (HasColour(own)) return own.color();
        }
        return pageBackground_;
    }

    // The formats are changed once the block's fragments are all read: a change can merge them.
    void LightenText(const QTextBlock& block, const QColor& behind) {
        std::vector<std::pair<QTextFragment, QTextCharFormat>> changes;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QTextCharFormat format = fragment.fragment().charFormat();
            // A fragment's own background replaces what lies behind the block, and its text is
            // then measured against that.
            QColor under = behind;
            if (HasColour(format.background())) {
                under = Background(format.background().color());
                format.setBackground(under);
            }
            if (HasColour(format.foreground()))
                format.setForeground(Text(format.foreground().color(), under));
            if (format != fragment.fragment().charFormat()) changes.emplace_back(fragment.fragment(), format);
        }
        for (const auto& [fragment, format] : changes) {
            QTextCursor cursor(document_);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }

    QTextDocument* document_;
    QColor pageBackground_;
    QColor pageText_;
    QHash<QRgb, QColor> backgrounds_;
    QHash<QPair<QRgb, QRgb>, QColor> texts_;
};

}  // namespace

// The lighter luminance plus 0.05 over the darker plus 0.05: black on white gives 1.05 / 0.05 =
// 21, and a colour on itself gives 1.
double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDark(const QColor& colour) {
    // The two ratios meet at a luminance of about 0.18, so darker colours count as dark.
    return ContrastRatio(colour, Qt::white) > ContrastRatio(colour, Qt::black);
}

QColor ReadableText(const QColor& colour, const QColor& background) {
    if (ContrastRatio(colour, background) >= kReadableContrast) return colour;
    // Text moves away from its background: towards white on a dark one, towards black on a light
    // one.
    return ReadableOn(colour, background, IsDark(background) ? Qt::white : Qt::black);
}

void KeepColoursReadable(QTextDocument* document, const QColor& pageBackground, const QColor& pageText) {
    NightPainter(document, pageBackground, pageText).Run();
}

}  // namespace tarvik::widgets
