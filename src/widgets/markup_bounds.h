#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace tarvik::widgets {

// Decides which tags of a page the toolkit gets. Its layout recurses once per nested element and
// lays out what a table holds twice over, once more for each table around it, and its parser
// slows more than in step with the depth: past a depth, a depth of tables or a number of tags,
// further tags are left out and their text shown flat. A table within a table is kept only where
// a few pages' worth of text follows it. The open elements are followed as the toolkit's parser
// follows them: an end tag closes the nearest open element of its name and all opened after it.
class MarkupBounds final {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxTableDepth = 2;
    static constexpr int kMaxTags = 10'000;
    static constexpr qsizetype kMaxInnerTableCharacters = 32 * 1024;

    enum class Verdict {
        Keep,
        Drop,
        DropForSpace,  // left out, with a space in its place to keep the words of cells apart
    };

    // A start tag of the lower-case name, followed by charactersLeft characters of the page;
    // selfClosing for one written <name/>.
    Verdict Open(const QString& name, bool selfClosing, qsizetype charactersLeft);
    // An end tag of the lower-case name.
    Verdict Close(const QString& name);

private:
    struct Element {
        QString name;
        bool kept = false;
    };

    // Whether a start tag, of an element that holds nothing where empty, is kept.
    bool Fits(const QString& name, bool empty, qsizetype charactersLeft) const;
    void Pop();

    std::vector<Element> open_;
    QHash<QString, int> openByName_;
    int keptDepth_ = 0;
    int keptTables_ = 0;
    int droppedTables_ = 0;
    int tags_ = 0;
};

}  // namespace tarvik::widgets
