/*
 * Gives each start and end tag of a page a verdict as it comes. Open ends an element that its
 * sibling closes implicitly, asks Fits whether the tag stays within the depth and table limits,
 * and pushes it on the stack of open elements. Close pops down to the nearest open element of its
 * name, and Pop keeps the per-name counts, kept depth and table counts in step with the stack.
 * Once kMaxTags tags are kept, every later tag is dropped.
 */
#include "widgets/markup_bounds.h"

#include <algorithm>
#include <initializer_list>

namespace tarvik::widgets {
namespace {

bool OneOf(const QString& name, std::initializer_list<QStringView> names) {
    return std::find(names.begin(), names.end(), QStringView(name)) != names.end();
}

// Elements that hold nothing and take no end tag.
bool Empty(const QString& name) {
    return OneOf(name, {u"br", u"hr", u"img", u"meta", u"input", u"wbr", u"area", u"base", u"basefont",
                        u"col", u"embed", u"param", u"source", u"track", u"frame", u"isindex", u"keygen"});
}

bool TablePart(const QString& name) {
    return OneOf(
        name, {u"table", u"tr", u"td", u"th", u"thead", u"tbody", u"tfoot", u"caption", u"col", u"colgroup"});
}

// Tags whose text, shown flat, would run into the next word.
bool Separates(const QString& name) {
    return OneOf(
        name, {u"br", u"p",  u"div", u"li", u"tr",         u"td",  u"th", u"table", u"h1",     u"h2", u"h3",
               u"h4", u"h5", u"h6",  u"hr", u"blockquote", u"pre", u"dt", u"dd",    u"center", u"ul", u"ol"});
}

// The elements an element of their own name ends when it opens straight inside them.
bool EndsItsLike(const QString& name) {
    return OneOf(name, {u"p", u"li", u"dt", u"dd", u"tr", u"td", u"th", u"option"});
}

}  // namespace

MarkupBounds::Verdict MarkupBounds::Open(const QString& name, bool selfClosing, qsizetype charactersLeft) {
    // A dropped tag that separates text becomes a space, so a dropped </td> still keeps two cells'
    // words apart.
    const Verdict dropped = Separates(name) ? Verdict::DropForSpace : Verdict::Drop;
    if (tags_ >= kMaxTags) return dropped;
    // Mirrors the parser closing a p, li or the like on a sibling of its name; an open td is ended
    // by a th as well as by a td.
    if (!open_.empty() && EndsItsLike(name) &&
        (open_.back().name == name ||
         (OneOf(name, {u"td", u"th"}) && OneOf(open_.back().name, {u"td", u"th"}))))
        Pop();
    const bool empty = selfClosing || Empty(name);
    const bool kept = Fits(name, empty, charactersLeft);
    if (kept) ++tags_;
    // An empty element is never pushed, so it adds no depth and leaves nothing for an end tag to
    // close.
    if (empty) return kept ? Verdict::Keep : dropped;
    open_.push_back({name, kept});
    ++openByName_[name];
    if (kept) {
        ++keptDepth_;
        if (name == u"table") ++keptTables_;
    } else if (name == u"table") {
        ++droppedTables_;
    }
    return kept ? Verdict::Keep : dropped;
}

bool MarkupBounds::Fits(const QString& name, bool empty, qsizetype charactersLeft) const {
    // Once any table is dropped, every table part opened inside it goes too, a nested table
    // included.
    if (TablePart(name) && droppedTables_ > 0) return false;  // a part of a table left out
    if (name == u"table") {
        if (keptTables_ >= kMaxTableDepth) return false;
        if (keptTables_ > 0 && charactersLeft > kMaxInnerTableCharacters) return false;
    }
    return empty || keptDepth_ < kMaxDepth;
}

MarkupBounds::Verdict MarkupBounds::Close(const QString& name) {
    const Verdict dropped = Separates(name) ? Verdict::DropForSpace : Verdict::Drop;
    if (tags_ >= kMaxTags) return dropped;
    // The toolkit passes over an end tag that closes nothing.
    bool kept = true;
    // A count above zero means an element of this name is open, so the loop below finds it before
    // the stack runs out.
    if (openByName_.value(name) > 0) {
        while (open_.back().name != name) Pop();
        kept = open_.back().kept;
        Pop();
    }
    if (!kept) return dropped;
    ++tags_;
    return Verdict::Keep;
}

void MarkupBounds::Pop() {
    const Element& last = open_.back();
    if (--openByName_[last.name] == 0) openByName_.remove(last.name);
    if (last.kept) {
        --keptDepth_;
        if (last.name == u"table") --keptTables_;
    } else if (last.name == u"table") {
        --droppedTables_;
    }
    open_.pop_back();
}

}  // namespace tarvik::widgets
