/*
 * Parses an HTML fragment with libxml2 into a small HtmlNodes tree and reshapes it into the
 * nesting that XHTML allows. ParseHtmlFragment first strips start tags down to four attributes,
 * then parses. ConvertTree walks libxml2's nodes without recursion, dropping, unwrapping or
 * renaming each element by kRules, turning old attributes into CSS and capping depth.
 * NormalizeFlow then rebuilds the result bottom-up: lists and tables get their items, rows and
 * cells, phrasing elements are split around blocks and pushed inside them, and stray list items
 * gain a list. DecodeCharacterReferences decodes well-formed references itself and uses the parser
 * for the rest.
 */
#include "books/html_tree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include "books/xml_text.h"

namespace tarvik {
namespace {

// Elements kept inside one another at most; deeper ones leave their content in their place.
// Keeps every walk over the tree shallow, whatever the fragment nests.
constexpr int kMaxDepth = 48;

// Drop loses the element and all its content; Unwrap keeps the content in the element's place;
// Keep turns it into the element named in To.
enum class Action { Drop, Unwrap, Keep };

struct ElementRule {
    std::string_view From;
    Action What;
    std::string_view To;  // the kept element's name
};

// Elements missing here are unwrapped. So are the void elements: they bring nothing but their
// attributes, and what libxml2 puts inside one that it does not know as void is the text after it.
constexpr ElementRule kRules[] = {
    {"a", Action::Unwrap, ""},
    {"address", Action::Keep, "div"},
    {"applet", Action::Drop, ""},
    {"area", Action::Unwrap, ""},
    {"article", Action::Keep, "div"},
    {"aside", Action::Keep, "div"},
    {"audio", Action::Drop, ""},
    {"b", Action::Keep, "b"},
    {"base", Action::Unwrap, ""},
    {"basefont", Action::Unwrap, ""},
    {"bgsound", Action::Unwrap, ""},
    {"blockquote", Action::Keep, "blockquote"},
    {"br", Action::Keep, "br"},
    {"button", Action::Drop, ""},
    {"canvas", Action::Drop, ""},
    {"center", Action::Keep, "div"},
    {"cite", Action::Keep, "i"},
    {"code", Action::Keep, "code"},
    {"col", Action::Unwrap, ""},
    {"colgroup", Action::Drop, ""},
    {"datalist", Action::Drop, ""},
    {"dd", Action::Keep, "div"},
    {"del", Action::Keep, "s"},
    {"details", Action::Keep, "div"},
    {"dfn", Action::Keep, "i"},
    {"dir", Action::Keep, "ul"},
    {"div", Action::Keep, "div"},
    {"dl", Action::Keep, "div"},
    {"dt", Action::Keep, "div"},
    {"em", Action::Keep, "em"},
    {"embed", Action::Unwrap, ""},
    {"fieldset", Action::Keep, "div"},
    {"figcaption", Action::Keep, "div"},
    {"figure", Action::Keep, "div"},
    {"font", Action::Keep, "span"},
    {"footer", Action::Keep, "div"},
    {"frame", Action::Unwrap, ""},
    {"frameset", Action::Drop, ""},
    {"h1", Action::Keep, "h1"},
    {"h2", Action::Keep, "h2"},
    {"h3", Action::Keep, "h3"},
    {"h4", Action::Keep, "h4"},
    {"h5", Action::Keep, "h5"},
    {"h6", Action::Keep, "h6"},
    {"head", Action::Drop, ""},
    {"header", Action::Keep, "div"},
    {"hgroup", Action::Keep, "div"},
    {"hr", Action::Keep, "hr"},
    {"i", Action::Keep, "i"},
    {"iframe", Action::Drop, ""},
    {"image", Action::Unwrap, ""},
    {"img", Action::Unwrap, ""},
    {"input", Action::Unwrap, ""},
    {"ins", Action::Keep, "u"},
    {"kbd", Action::Keep, "code"},
    {"li", Action::Keep, "li"},
    {"link", Action::Unwrap, ""},
    {"listing", Action::Keep, "pre"},
    {"main", Action::Keep, "div"},
    {"map", Action::Drop, ""},
    {"math", Action::Drop, ""},
    {"menu", Action::Keep, "ul"},
    {"meta", Action::Unwrap, ""},
    {"nav", Action::Keep, "div"},
    {"noembed", Action::Drop, ""},
    {"noframes", Action::Drop, ""},
    {"object", Action::Drop, ""},
    {"ol", Action::Keep, "ol"},
    {"optgroup", Action::Drop, ""},
    {"option", Action::Drop, ""},
    {"p", Action::Keep, "p"},
    {"param", Action::Unwrap, ""},
    {"picture", Action::Drop, ""},
    {"plaintext", Action::Keep, "pre"},
    {"pre", Action::Keep, "pre"},
    {"s", Action::Keep, "s"},
    {"samp", Action::Keep, "code"},
    {"script", Action::Drop, ""},
    {"section", Action::Keep, "div"},
    {"select", Action::Drop, ""},
    {"small", Action::Keep, "small"},
    {"source", Action::Unwrap, ""},
    {"span", Action::Keep, "span"},
    {"strike", Action::Keep, "s"},
    {"strong", Action::Keep, "strong"},
    {"style", Action::Drop, ""},
    {"sub", Action::Keep, "sub"},
    {"sup", Action::Keep, "sup"},
    {"svg", Action::Drop, ""},
    {"table", Action::Keep, "table"},
    {"td", Action::Keep, "td"},
    {"template", Action::Drop, ""},
    {"textarea", Action::Drop, ""},
    {"th", Action::Keep, "th"},
    {"title", Action::Drop, ""},
    {"tr", Action::Keep, "tr"},
    {"track", Action::Unwrap, ""},
    {"tt", Action::Keep, "code"},
    {"u", Action::Keep, "u"},
    {"ul", Action::Keep, "ul"},
    {"var", Action::Keep, "i"},
    {"video", Action::Drop, ""},
    {"xml", Action::Drop, ""},
    {"xmp", Action::Keep, "pre"},
};

// A linear search over kRules by the lowercased name. A null result is treated as Unwrap by
// ConvertTree, which is how html, body, tbody and other unlisted elements vanish while their
// content stays.
const ElementRule* FindRule(std::string_view name) {
    for (const ElementRule& rule : kRules)
        if (rule.From == name) return &rule;
    return nullptr;
}

// Only ASCII letters change; bytes of UTF-8 sequences pass through as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r\f");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\r\f") - first + 1);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A missing attribute and an empty one both give an empty string. The value is trimmed and
// lowercased, so the callers compare it against lowercase words only.
std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return Lower(Trim(text));
}

// Old HTML writes colours with or without '#'; CSS takes #rgb, #rrggbb and names.
std::string CssColour(std::string_view value) {
    // The value arrives lowercased, so "FF0000" becomes "#ff0000" and "#abc" stays "#abc". A
    // three- or six-letter word made of a to f only, such as "bad", is read as hex. Letters-only
    // words up to 20 pass as names, so "red" stays "red". Anything else, such as "rgb(1,2,3)",
    // gives empty, and no colour is declared.
    if (!value.empty() && value[0] == '#') value.remove_prefix(1);
    if ((value.size() == 6 || value.size() == 3) && std::all_of(value.begin(), value.end(), IsHexDigit))
        return "#" + std::string(value);
    const bool name = !value.empty() && value.size() <= 20 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return name ? std::string(value) : std::string();
}

// <font size>: 1 to 7, or a step from the default 3.
std::string CssFontSize(std::string_view value) {
    // The table is indexed by size minus 1, so 6 and 7 both give xx-large.
    constexpr std::array<std::string_view, 7> kSizes = {"x-small", "small",    "medium",  "large",
                                                        "x-large", "xx-large", "xx-large"};
    int sign = 0;
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
        sign = value[0] == '+' ? 1 : -1;
        value.remove_prefix(1);
    }
    // Exactly one digit must remain. "12" gives nothing; "9" clamps to 7, giving xx-large.
    if (value.size() != 1 || value[0] < '0' || value[0] > '9') return {};
    int size = value[0] - '0';
    // A signed step counts from 3: "+2" gives 5, which is x-large, and "-3" gives 0, which clamps
    // to 1, x-small.
    if (sign != 0) size = 3 + sign * size;
    return std::string(kSizes[static_cast<std::size_t>(std::clamp(size, 1, 7) - 1)]);
}

// Skipping empty values means a font with neither a usable colour nor a size keeps an empty style,
// and ConvertTree then unwraps it.
void AddDeclaration(std::string& style, std::string_view property, const std::string& value) {
    if (value.empty()) return;
    if (!style.empty()) style += ';';
    style += property;
    style += ':';
    style += value;
}

// Only center and font have special rules. Every other kept element, including phrasing ones like
// b, takes text-align from an align attribute holding one of the four listed words.
std::string StyleOf(xmlNode* node, std::string_view name) {
    std::string style;
    if (name == "center") {
        style = "text-align:center";
    } else if (name == "font") {
        AddDeclaration(style, "color", CssColour(Attribute(node, "color")));
        AddDeclaration(style, "font-size", CssFontSize(Attribute(node, "size")));
    } else {
        const std::string align = Attribute(node, "align");
        if (align == "left" || align == "right" || align == "center" || align == "justify")
            AddDeclaration(style, "text-align", align);
    }
    return style;
}

// Unlike Attribute, the alt text keeps its case and spaces, since it is shown as text.
std::string ImageText(xmlNode* node) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("alt"));
    if (value == nullptr) return {};
    std::string text = XmlSafeText(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Text nodes are those with an empty name. Joining onto a text node that ends out keeps
// neighbouring text from sitting in separate nodes after unwrapping or skipping elements.
void AppendText(HtmlNodes& out, std::string_view text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().Name.empty()) {
        out.back().Text += text;
    } else {
        out.push_back(HtmlNode{{}, std::string(text), {}, {}});
    }
}

// libxml2's tree, walked without recursion: a fragment may nest tens of thousands deep.
HtmlNodes ConvertTree(xmlNode* first) {
    // One level per open element: Next is the sibling still to visit, Out the list its nodes go
    // into, Depth the number of kept elements around it.
    struct Level {
        xmlNode* Next;
        HtmlNodes* Out;  // stays put: nothing is added to an outer level while an inner one is open
        int Depth;
    };
    HtmlNodes result;
    std::vector<Level> levels{{first, &result, 0}};
    while (!levels.empty()) {
        xmlNode* node = levels.back().Next;
        // A null Next means every sibling at this level is done, so the walk returns to the
        // parent's level.
        if (node == nullptr) {
            levels.pop_back();
            continue;
        }
        // The cursor advances before any descent, so the parent resumes at the right sibling once
        // the child's level is popped.
        levels.back().Next = node->next;
        HtmlNodes& out = *levels.back().Out;
        const int depth = levels.back().Depth;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content != nullptr)
                AppendText(out, XmlSafeText(reinterpret_cast<const char*>(node->content)));
            continue;
        }
        // Comments, processing instructions, a document type and other non-element nodes are
        // skipped with all they hold.
        if (node->type != XML_ELEMENT_NODE || node->name == nullptr) continue;
        const std::string name = Lower(reinterpret_cast<const char*>(node->name));
        const ElementRule* rule = FindRule(name);
        const Action action = rule == nullptr ? Action::Unwrap : rule->What;
        if (action == Action::Drop) continue;
        // An image yields only its alt text; anything libxml2 nested inside it is not visited.
        if (name == "img") {
            // An image's words stand in for it, as a browser shows them when it loads no image.
            AppendText(out, ImageText(node));
            continue;
        }
        std::string style = action == Action::Keep ? StyleOf(node, name) : std::string();
        // A span, or a font renamed to span, with no style adds nothing, so it is unwrapped like
        // an unknown element.
        const bool bareSpan = action == Action::Keep && rule->To == "span" && style.empty();
        // An unwrapped element's children join the same list at the same depth, so only kept
        // elements count toward kMaxDepth. Past it, elements are unwrapped and their content
        // flattens into the deepest kept one.
        if (action == Action::Unwrap || bareSpan || depth >= kMaxDepth) {
            levels.push_back({node->children, &out, depth});
            continue;
        }
        // The new node is the last of out, and its Children list receives the next level's nodes
        // until that level is popped.
        out.push_back(HtmlNode{std::string(rule->To), {}, std::move(style), {}});
        levels.push_back({node->children, &out.back().Children, depth + 1});
    }
    return result;
}

// Empty text counts as white space as well; elements never do.
bool IsWhiteSpaceText(const HtmlNode& node) {
    return node.Name.empty() && std::all_of(node.Text.begin(), node.Text.end(), IsSpace);
}

bool IsHeadingName(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Blocks whose content is phrasing only.
bool IsPhrasingBlock(const HtmlNode& node) {
    return node.Name == "p" || node.Name == "pre" || IsHeadingName(node.Name);
}

bool IsCell(const HtmlNode& node) { return node.Name == "td" || node.Name == "th"; }

// Blocks whose content is any flow.
bool IsFlowBlock(const HtmlNode& node) {
    return node.Name == "div" || node.Name == "blockquote" || node.Name == "li" || IsCell(node);
}

// Copies an element's name and style around new children; its text, always empty for elements, is
// not carried over.
HtmlNode Shell(const HtmlNode& element, HtmlNodes children) {
    return HtmlNode{element.Name, {}, element.Style, std::move(children)};
}

// Declared ahead because AppendFlow and NormalizeFlow call each other.
void AppendFlow(HtmlNode node, HtmlNodes& out);

// Each node is normalized by AppendFlow, which may split one node into several. Then each run of
// adjacent li nodes is wrapped in one ul. For example, li, li, p, li becomes ul of two items, p,
// and ul of one.
HtmlNodes NormalizeFlow(HtmlNodes nodes) {
    HtmlNodes out;
    for (HtmlNode& node : nodes) AppendFlow(std::move(node), out);
    // A list item outside a list gets one.
    HtmlNodes grouped;
    bool lastIsGroup = false;
    for (HtmlNode& node : out) {
        if (node.Name == "li") {
            if (!lastIsGroup) grouped.push_back(HtmlNode{"ul", {}, {}, {}});
            grouped.back().Children.push_back(std::move(node));
            lastIsGroup = true;
        } else {
            grouped.push_back(std::move(node));
            lastIsGroup = false;
        }
    }
    return grouped;
}

HtmlNode PushInto(const HtmlNode& element, HtmlNode block);

// The phrasing element, around each run of phrasing nodes and inside each block.
void Distribute(const HtmlNode& element, HtmlNodes children, HtmlNodes& out) {
    HtmlNodes run;
    for (HtmlNode& child : children) {
        if (IsPhrasing(child)) {
            run.push_back(std::move(child));
            continue;
        }
        if (!run.empty()) out.push_back(Shell(element, std::move(run)));
        run.clear();
        out.push_back(PushInto(element, std::move(child)));
    }
    if (!run.empty()) out.push_back(Shell(element, std::move(run)));
}

// A p, pre or heading gets element around all its content; a div-like block or cell has its own
// children distributed again. Anything else, lists, tables, rows or an hr with no children, passes
// element down to each child, so an hr comes back unchanged.
HtmlNode PushInto(const HtmlNode& element, HtmlNode block) {
    if (IsPhrasingBlock(block)) {
        if (!block.Children.empty()) block.Children = {Shell(element, std::move(block.Children))};
    } else if (IsFlowBlock(block)) {
        HtmlNodes children;
        Distribute(element, std::move(block.Children), children);
        block.Children = std::move(children);
    } else {
        // Lists, tables and rows: their items, rows and cells take it.
        for (HtmlNode& child : block.Children) child = PushInto(element, std::move(child));
    }
    return block;
}

// The loose content is normalized here, since it was gathered before any normalization.
HtmlNode FlowCell(std::string name, HtmlNodes children) {
    return HtmlNode{std::move(name), {}, {}, NormalizeFlow(std::move(children))};
}

// Keeps each li with its content normalized and drops white space between items. Each run of other
// content becomes one li of its own. For example, " ", li a, "x", b y gives li a, then li holding
// "x" and b y.
HtmlNodes NormalizeList(HtmlNodes children) {
    HtmlNodes items;
    HtmlNodes loose;
    auto flush = [&] {
        if (!loose.empty()) items.push_back(FlowCell("li", std::move(loose)));
        loose.clear();
    };
    for (HtmlNode& child : children) {
        if (child.Name == "li") {
            flush();
            child.Children = NormalizeFlow(std::move(child.Children));
            items.push_back(std::move(child));
        } else if (!IsWhiteSpaceText(child)) {
            loose.push_back(std::move(child));
        }
    }
    flush();
    return items;
}

// The same as NormalizeList for a row: td and th are kept, white space is dropped, and other runs
// become a td.
HtmlNodes NormalizeRow(HtmlNodes children) {
    HtmlNodes cells;
    HtmlNodes loose;
    auto flush = [&] {
        if (!loose.empty()) cells.push_back(FlowCell("td", std::move(loose)));
        loose.clear();
    };
    for (HtmlNode& child : children) {
        if (IsCell(child)) {
            flush();
            child.Children = NormalizeFlow(std::move(child.Children));
            cells.push_back(std::move(child));
        } else if (!IsWhiteSpaceText(child)) {
            loose.push_back(std::move(child));
        }
    }
    flush();
    return cells;
}

// Rows; cells and content outside a row make one of their own.
HtmlNodes NormalizeTable(HtmlNodes children) {
    HtmlNodes rows;
    HtmlNodes loose;
    auto flush = [&] {
        HtmlNodes cells = NormalizeRow(std::move(loose));
        if (!cells.empty()) rows.push_back(HtmlNode{"tr", {}, {}, std::move(cells)});
        loose.clear();
    };
    for (HtmlNode& child : children) {
        if (child.Name == "tr") {
            flush();
            HtmlNodes cells = NormalizeRow(std::move(child.Children));
            if (!cells.empty()) rows.push_back(HtmlNode{"tr", {}, std::move(child.Style), std::move(cells)});
        } else {
            loose.push_back(std::move(child));
        }
    }
    flush();
    return rows;
}

// Appends node as flow content, nested as XHTML allows.
void AppendFlow(HtmlNode node, HtmlNodes& out) {
    if (node.Name.empty()) {
        AppendText(out, node.Text);
        return;
    }
    // Children of br and hr are cleared because libxml2 can put the following text inside an
    // element it does not treat as void.
    if (IsVoid(node)) {
        node.Children.clear();
        out.push_back(std::move(node));
        return;
    }
    // A list or table with nothing left after normalizing is dropped entirely.
    if (node.Name == "ul" || node.Name == "ol") {
        HtmlNodes items = NormalizeList(std::move(node.Children));
        if (!items.empty()) out.push_back(Shell(node, std::move(items)));
        return;
    }
    if (node.Name == "table") {
        HtmlNodes rows = NormalizeTable(std::move(node.Children));
        if (!rows.empty()) out.push_back(Shell(node, std::move(rows)));
        return;
    }
    if (node.Name == "tr" || IsCell(node)) node.Name = "div";  // outside a table
    HtmlNodes children = NormalizeFlow(std::move(node.Children));
    // An empty phrasing element is dropped. One holding a block is split by Distribute, so no
    // phrasing element ever contains a block.
    if (IsPhrasing(node)) {
        if (children.empty()) return;
        if (std::all_of(children.begin(), children.end(), IsPhrasing)) {
            out.push_back(Shell(node, std::move(children)));
        } else {
            Distribute(node, std::move(children), out);
        }
    } else if (IsPhrasingBlock(node)) {
        // A block inside ends it and stands after it; the rest goes on in a new one.
        HtmlNodes run;
        auto flush = [&] {
            // A run that is only a single white-space text node is dropped, so splitting p "a",
            // div "b", " " gives p "a", then div "b", and no third paragraph.
            if (!run.empty() && !(run.size() == 1 && IsWhiteSpaceText(run[0])))
                out.push_back(Shell(node, std::move(run)));
            run.clear();
        };
        for (HtmlNode& child : children) {
            if (IsPhrasing(child)) {
                run.push_back(std::move(child));
            } else {
                flush();
                out.push_back(std::move(child));
            }
        }
        flush();
    } else {
        // Flow blocks and renamed cells or rows keep their normalized children as they are.
        out.push_back(Shell(node, std::move(children)));
    }
}

// Frees the parsed document through unique_ptr on every path out of ParseHtmlFragment.
struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// A code point that stands in text as it is: no control character, surrogate or non-character.
bool IsPlainCharacter(std::uint32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The fragment with its start tags holding only the attributes the books read, each once:
// libxml2 checks every attribute of a tag against those before it, so a tag of tens of
// thousands takes seconds. What is not a start tag stays as it is.
std::string KeptAttributes(std::string_view html) {
    constexpr std::array<std::string_view, 4> kRead = {"align", "color", "size", "alt"};
    std::string out;
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        // Only '<' followed by a letter starts a tag, so end tags, comments and a lone '<' are
        // copied unchanged.
        if (html[i] != '<' || i + 1 == html.size() || !IsAsciiLetter(html[i + 1])) {
            out += html[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < html.size() && !IsTagSpace(html[j]) && html[j] != '>' && html[j] != '/') ++j;
        out.append(html.substr(i, j - i));
        std::array<bool, kRead.size()> kept{};
        while (j < html.size() && html[j] != '>') {
            if (IsTagSpace(html[j]) || html[j] == '/') {
                ++j;
                continue;
            }
            const std::size_t start = j;
            while (j < html.size() && !IsTagSpace(html[j]) && html[j] != '=' && html[j] != '>' &&
                   html[j] != '/')
                ++j;
            const std::string name = Lower(html.substr(start, j - start));
            std::size_t end = j;
            std::size_t k = j;
            while (k < html.size() && IsTagSpace(html[k])) ++k;
            // A value is quoted to the matching quote or runs to space or '>'. Either way, end
            // then covers the name and value together for copying.
            if (k < html.size() && html[k] == '=') {
                ++k;
                while (k < html.size() && IsTagSpace(html[k])) ++k;
                if (k < html.size() && (html[k] == '"' || html[k] == '\'')) {
                    const std::size_t close = html.find(html[k], k + 1);
                    k = close == std::string_view::npos ? html.size() : close + 1;
                } else {
                    while (k < html.size() && !IsTagSpace(html[k]) && html[k] != '>') ++k;
                }
                end = j = k;
            }
            if (end == start) {
                ++j;  // a stray character, such as '=' with no name
                continue;
            }
            const auto known = std::find(kRead.begin(), kRead.end(), name);
            // Unread attributes and repeats of one already kept are skipped.
            if (known == kRead.end() || kept[static_cast<std::size_t>(known - kRead.begin())]) continue;
            kept[static_cast<std::size_t>(known - kRead.begin())] = true;
            out += ' ';
            out.append(html.substr(start, end - start));
        }
        // Copies the closing '>' when there is one. A tag left open consumes the rest of the
        // fragment.
        if (j < html.size()) out += html[j++];
        i = j;
    }
    return out;
}

// The character that the reference at the start of reference stands for ("&#1046;", "&#x416;"
// or "&name;", as libxml2's HTML parser reads them), with its size in length; 0 for a reference
// of another form.
char32_t WellFormedReference(std::string_view reference, std::size_t& length) {
    const std::size_t semicolon = reference.find(';', 1);
    if (semicolon == std::string_view::npos || semicolon > 16) return 0;
    const std::string_view body = reference.substr(1, semicolon - 1);
    length = semicolon + 1;
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) return 0;
        std::uint32_t value = 0;
        for (const char c : digits) {
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0) return 0;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        return IsPlainCharacter(value) ? value : 0;
    }
    if (body.empty() || !IsAsciiLetter(body[0])) return 0;
    for (const char c : body)
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9')) return 0;
    const std::string name(body);
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    return entity != nullptr ? static_cast<char32_t>(entity->value) : 0;
}

// Whether an '&' before c is an ampersand as it is: c starts neither a name nor a number.
bool StandsAlone(char c) {
    return static_cast<unsigned char>(c) < 0x80 && !IsAsciiLetter(c) && c != '#' && c != '_' && c != ':';
}

// Text whose every '&' stands alone or starts a well-formed reference to a character, decoded
// without the cost of a parser; nothing when one does not, which the parser reads by rules of
// its own.
std::optional<std::string> DecodeWellFormedReferences(std::string_view safe) {
    std::string decoded;
    decoded.reserve(safe.size());
    std::size_t pos = 0;
    while (pos < safe.size()) {
        const std::size_t amp = safe.find('&', pos);
        decoded.append(safe.substr(pos, amp == std::string_view::npos ? amp : amp - pos));
        if (amp == std::string_view::npos) break;
        if (amp + 1 == safe.size() || StandsAlone(safe[amp + 1])) {
            decoded += '&';
            pos = amp + 1;
            continue;
        }
        std::size_t length = 0;
        const char32_t character = WellFormedReference(safe.substr(amp), length);
        if (character == 0) return std::nullopt;
        // xmlCopyCharMultiByte writes the UTF-8 bytes, at most four, and returns how many there
        // are.
        xmlChar utf8[4];
        decoded.append(reinterpret_cast<const char*>(utf8),
                       static_cast<std::size_t>(xmlCopyCharMultiByte(utf8, static_cast<int>(character))));
        pos = amp + length;
    }
    return decoded;
}

// Collects text depth-first in document order, leaving element names out.
void AppendAllText(const HtmlNodes& nodes, std::string& out) {
    for (const HtmlNode& node : nodes) {
        out += node.Text;
        AppendAllText(node.Children, out);
    }
}

}  // namespace

// Without '&' only the text's safety cleaning applies. Otherwise the direct decoder is tried. When
// it gives up, '<' and '>' are escaped so the parser sees no tags, and the text of whatever it
// returns is joined.
std::string DecodeCharacterReferences(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return XmlSafeText(text);
    if (std::optional<std::string> decoded = DecodeWellFormedReferences(XmlSafeText(text))) return *decoded;
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else {
            escaped += c;
        }
    }
    std::string decoded;
    AppendAllText(ParseHtmlFragment(escaped), decoded);
    return decoded;
}

// The twelve names are exactly the phrasing targets kRules produces. Text nodes count as phrasing
// too.
bool IsPhrasing(const HtmlNode& node) {
    static constexpr std::array<std::string_view, 12> kPhrasing = {
        "b", "strong", "i", "em", "u", "s", "sub", "sup", "small", "code", "span", "br"};
    return node.Name.empty() || std::find(kPhrasing.begin(), kPhrasing.end(), node.Name) != kPhrasing.end();
}

bool IsVoid(const HtmlNode& node) { return node.Name == "br" || node.Name == "hr"; }

// True only when some text node, at any depth, holds more than white space, so a fragment of br
// and hr alone has none.
bool HasText(const HtmlNodes& nodes) {
    for (const HtmlNode& node : nodes) {
        if (node.Name.empty() ? !IsWhiteSpaceText(node) : HasText(node.Children)) return true;
    }
    return false;
}

HtmlNodes ParseHtmlFragment(std::string_view fragment) {
    // The opening tags keep libxml2 from wrapping leading text in a paragraph of its own.
    std::string document = "<html><body>";
    // Control characters go first, then attributes are cut, so the parser never sees tags with
    // thousands of attributes.
    document += KeptAttributes(XmlSafeText(fragment));
    // htmlReadMemory takes an int length; a longer document is cut to what fits.
    if (document.size() > INT_MAX) document.resize(INT_MAX);
    // Recovering parses broken markup without reporting it. NONET forbids network access,
    // IGNORE_ENC makes the given UTF-8 win over any encoding declared in the fragment, and HUGE
    // lifts libxml2's size limits.
    constexpr int kOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                             HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocumentFree> doc(
        htmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, "UTF-8", kOptions));
    if (doc == nullptr) return {};
    // html and body have no rule and are unwrapped, and head is dropped, so the body's content
    // lands at the top of the result.
    return NormalizeFlow(ConvertTree(doc->children));
}

}  // namespace tarvik
