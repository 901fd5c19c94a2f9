#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tarvik {

// How a stored item is written.
struct ItemForm {
    bool Html = false;     // an HTML fragment; else plain text with '|' for line breaks
    bool Heading = false;  // its first line is its heading (item_content.h tells the rule)
};

// A book made of bases, one part each, as the book writers take it. Every string is UTF-8:
// the caller has decoded the bases and filtered their words already. Titles are plain text.
struct BookPart {
    std::string Id;                  // the base's id, e.g. "tales"
    std::string Title;               // the base's name
    std::string DescriptionHtml;     // the base's description page: an HTML fragment, may carry any markup
    bool Html = false;               // items are HTML fragments; else plain text with '|' for line breaks
    bool Heading = false;            // an item's first line is its heading (item_content.h tells the rule)
    std::vector<std::string> Items;  // in stored order
    // Where the items differ in form, as favourites from bases of different options do: the form
    // of each item. Empty when every item has the form Html and Heading give.
    std::vector<ItemForm> ItemForms = {};
    std::string AboutHtml = {};  // the base's longer text about its source, an HTML fragment; may be empty

    ItemForm FormOf(std::size_t item) const {
        return item < ItemForms.size() ? ItemForms[item] : ItemForm{Html, Heading};
    }
};

// What a writer asks between its items and files: false stops it, and it then writes nothing.
using KeepWriting = std::function<bool()>;

struct Book {
    std::string Title;
    std::string Date;  // from a base header, "13.12.2026" style or empty; never the clock
    std::vector<BookPart> Parts;
    std::string Author = {};  // empty: the books name the folk as the author
    // What sets this book apart from others of the same bases and title, such as a filter's
    // name: it gives the book an identifier of its own.
    std::string Edition = {};
};

}  // namespace tarvik
