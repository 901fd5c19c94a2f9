#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "books/book.h"
#include "books/book_writers.h"
#include "reader/favourites.h"

namespace tarvik {

// The words a book keeps, as the reader's filter shows them.
enum class BookFilter {
    None,   // every item as stored
    Stars,  // coarse words starred, as in the reader's "Звездочки" mode
    Clean,  // only the items that stars would leave as they are; description pages starred
};

// Why a book of bases could not be made: the base that failed to load, and why.
struct BookFailure {
    int BaseIndex = -1;
    LoadFailure Load;
};

// Asked between the items a book is made of, with the count of items done so far; false stops
// the making, which then gives nothing. It may be asked from the thread the book is made on.
using BookProgress = std::function<bool(std::size_t itemsDone)>;

// A book of the bases at indexes of catalogue, one part each, in the order given: the part's
// title is the base's name, its description the reader's description page, its items in stored
// order, in the form the header's options "html" and "header" give, an item longer than a page
// shows cut as the page cuts it. The book takes the name of its one base, or for several the
// first names joined, and the newest date of their headers; a starred or clean book says so in
// its title and has an identifier of its own, and a clean one's description counts the items it
// keeps. A header's "about" goes with its description. Nothing, and why in failed when given,
// when a base fails to load or memory runs short; nothing when progress stops it.
// REQUIRES: every index is an entry of catalogue.
std::optional<Book> BookOfBases(const BaseCatalogue& catalogue, const std::vector<int>& indexes,
                                BookFilter filter, BookFailure* failed = nullptr,
                                const BookProgress& progress = {});

// The favourites as a book "Избранное" of one part, as the reader shows them: its description
// page, then each favourite in the form of its own base in catalogue (plain text when catalogue
// no longer holds it). date: when the favourites last changed, as bases write theirs. Nothing
// when memory runs short or progress stops it.
std::optional<Book> BookOfFavourites(const std::vector<Favourite>& favourites, const BaseCatalogue& catalogue,
                                     const std::string& date, BookFilter filter,
                                     const BookProgress& progress = {});

// The format called "epub", "fb2" or "fortune"; nothing for any other name.
std::optional<BookFormat> BookFormatNamed(std::string_view name);

// The book in format, by the writers' module (book_writers.h), loaded at the first book; nothing,
// and why in error, when the module is missing, memory runs short or keepWriting stops it.
std::optional<WrittenBook> WriteBook(const Book& book, BookFormat format, std::string& error,
                                     const KeepWriting& keepWriting = {});

}  // namespace tarvik
