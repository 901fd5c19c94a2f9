#include "reader/book_export.h"

#include <new>
#include <tuple>

#include "base/header.h"
#include "books/book_metadata.h"
#include "reader/book_writers_loading.h"
#include "reader/description_page.h"
#include "reader/favourites_reading.h"
#include "reader/obscene_filter.h"
#include "reader/page_renderer.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// A book of more bases is named after this many of them.
constexpr std::size_t kNamesInTitle = 3;

bool Starred(BookFilter filter) { return filter != BookFilter::None; }

// Text of a page as the reader's filter shows it, in UTF-8.
std::string Filtered(std::u16string text, BookFilter filter) {
    if (Starred(filter)) MaskObsceneText(text);
    return Utf16ToUtf8(text);
}

// A stored item's text as filter leaves it, in UTF-8: decoded and starred as the reader does
// before building its page, markup and all. Nothing when filter is Clean and stars would change it.
std::optional<std::string> FilteredText(std::string_view item, BookFilter filter) {
    if (filter == BookFilter::None) return Cp1251ToUtf8(item);
    std::u16string text = DecodeBaseText(item);
    if (filter == BookFilter::Stars) {
        MaskObsceneText(text);
    } else {
        std::u16string starred = text;
        MaskObsceneText(starred);
        if (starred != text) return std::nullopt;
    }
    return Utf16ToUtf8(text);
}

// A stored item as a book shows it: cut as a page cuts it, then its text as filter leaves it.
std::optional<std::string> FilteredItem(std::string_view stored, bool html, BookFilter filter) {
    // An item of megabytes would take a book gigabytes to lay out: the book shows what a page does.
    const bool cut = stored.size() > kMaxPageItemBytes;
    const std::string_view item = cut ? CutItem(stored, html) : stored;
    std::optional<std::string> filtered = FilteredText(item, filter);
    if (filtered && cut) *filtered += Utf16ToUtf8(std::u16string(kCutMark));
    return filtered;
}

std::string DescriptionHtml(std::string_view header, BookFilter filter) {
    return Filtered(BuildDescriptionPage(header, u' '), filter);
}

// What a filter adds to a book's title and edition, so that books of the same bases differ.
struct FilterEdition {
    std::string_view TitleSuffix;
    std::string_view Edition;
};

FilterEdition EditionOf(BookFilter filter) {
    switch (filter) {
        case BookFilter::Stars:
            return {" (со звёздочками)", "stars"};
        case BookFilter::Clean:
            return {" (без ненормативной лексики)", "clean"};
        case BookFilter::None:
            break;
    }
    return {};
}

void SetEdition(Book& book, BookFilter filter) {
    const FilterEdition edition = EditionOf(filter);
    book.Title += edition.TitleSuffix;
    book.Edition = edition.Edition;
}

// A clean book's description counts the texts it keeps: the first "count" line is the one read.
std::string CountedHeader(const std::string& header, const BookPart& part, BookFilter filter) {
    if (filter != BookFilter::Clean) return header;
    return "count=" + std::to_string(part.Items.size()) + "\r\n" + header;
}

// Whether the making goes on after done items.
bool GoesOn(const BookProgress& progress, std::size_t done) { return !progress || progress(done); }

// The part of base; nothing when progress stops it, done counting the items of earlier parts.
std::optional<BookPart> PartOfBase(const TOneBase& base, const BaseItems& items, BookFilter filter,
                                   const BookProgress& progress, std::size_t& done) {
    BookPart part;
    part.Id = Cp1251ToUtf8(base.Id);
    // The description page opens with the name: starred alike, the writers know it for the title.
    part.Title = Filtered(DecodeBaseText(base.Name), filter);
    part.Html = HasOption(base.HeaderText, "html");
    part.Heading = HasOption(base.HeaderText, "header");
    part.Items.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i, ++done) {
        if (!GoesOn(progress, done)) return std::nullopt;
        if (std::optional<std::string> item = FilteredItem(items[i], part.Html, filter))
            part.Items.push_back(std::move(*item));
    }
    part.DescriptionHtml = DescriptionHtml(CountedHeader(base.HeaderText, part, filter), filter);
    part.AboutHtml = Filtered(DecodeBaseText(HeaderValue(base.HeaderText, "about")), filter);
    return part;
}

std::string TitleOfParts(const std::vector<BookPart>& parts) {
    std::string title;
    for (std::size_t i = 0; i < parts.size() && i < kNamesInTitle; ++i) {
        if (i > 0) title += ", ";
        title += parts[i].Title.empty() ? parts[i].Id : parts[i].Title;
    }
    if (parts.size() > kNamesInTitle) title += "…";
    return title;
}

// The newest date the headers give, as written there; the first header's date when none reads
// as one. REQUIRES: indexes is not empty.
std::string NewestDate(const BaseCatalogue& catalogue, const std::vector<int>& indexes) {
    const auto dateOf = [&](int index) {
        return Cp1251ToUtf8(HeaderValue(catalogue.Bases[index].HeaderText, "date"));
    };
    const auto key = [](const BookDate& d) { return std::make_tuple(d.Year, d.Month, d.Day); };
    std::string newest = dateOf(indexes.front());
    std::optional<BookDate> newestDate = ParseBookDate(newest);
    for (const int index : indexes) {
        std::string text = dateOf(index);
        const std::optional<BookDate> date = ParseBookDate(text);
        if (date && (!newestDate || key(*date) > key(*newestDate))) {
            newestDate = date;
            newest = std::move(text);
        }
    }
    return newest;
}

}  // namespace

std::optional<Book> BookOfBases(const BaseCatalogue& catalogue, const std::vector<int>& indexes,
                                BookFilter filter, BookFailure* failed, const BookProgress& progress) {
    Book book;
    std::size_t done = 0;
    for (const int index : indexes) {
        const TOneBase& base = catalogue.Bases[index];
        LoadFailure failure;
        try {
            const std::optional<BaseItems> items = LoadBaseItems(catalogue, index, &failure);
            if (items) {
                std::optional<BookPart> part = PartOfBase(base, *items, filter, progress, done);
                if (!part) return std::nullopt;
                book.Parts.push_back(std::move(*part));
                continue;
            }
        } catch (const std::bad_alloc&) {
            failure = LoadFailure{LoadFailure::TooLarge, base.SourcePath};
        }
        if (failed) *failed = BookFailure{index, failure};
        return std::nullopt;
    }
    book.Title = TitleOfParts(book.Parts);
    SetEdition(book, filter);
    if (!indexes.empty()) book.Date = NewestDate(catalogue, indexes);
    return book;
}

std::optional<Book> BookOfFavourites(const std::vector<Favourite>& favourites, const BaseCatalogue& catalogue,
                                     const std::string& date, BookFilter filter,
                                     const BookProgress& progress) {
    try {
        const FavouritesReading reading = ReadFavourites(favourites, catalogue, date);
        BookPart part;
        part.Id = "favourites";
        part.Title = Cp1251ToUtf8(HeaderValue(reading.PageHeader, "name"));
        for (std::size_t i = 0; i < favourites.size(); ++i) {
            if (!GoesOn(progress, i)) return std::nullopt;
            const std::string& header = reading.ItemHeaders[i];
            const ItemForm form{HasOption(header, "html"), HasOption(header, "header")};
            std::optional<std::string> item = FilteredItem(favourites[i].Item, form.Html, filter);
            if (!item) continue;
            part.Items.push_back(std::move(*item));
            part.ItemForms.push_back(form);
        }
        part.DescriptionHtml = DescriptionHtml(CountedHeader(reading.PageHeader, part, filter), filter);
        Book book{part.Title, date, {}};
        SetEdition(book, filter);
        book.Parts.push_back(std::move(part));
        return book;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<BookFormat> BookFormatNamed(std::string_view name) {
    if (name == "epub") return BookFormat::Epub;
    if (name == "fb2") return BookFormat::Fb2;
    if (name == "fortune") return BookFormat::Fortune;
    return std::nullopt;
}

std::optional<WrittenBook> WriteBook(const Book& book, BookFormat format, std::string& error,
                                     const KeepWriting& keepWriting) {
    WriteBookEntry* write = BookWriters(error);
    if (write == nullptr) return std::nullopt;
    bool stopped = false;
    const KeepWriting asking = [&] {
        stopped = !keepWriting();
        return !stopped;
    };
    WrittenBook written;
    if (!write(book, format, written, keepWriting ? asking : KeepWriting())) {
        error = stopped ? "the book was stopped" : "memory is short for the book";
        return std::nullopt;
    }
    return written;
}

}  // namespace tarvik
