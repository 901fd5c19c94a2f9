#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "books/book.h"

namespace tarvik {

struct BookDate {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
};

// A base header's date, "13.12.2026" or "1.2.2026", white space around it allowed; nothing for
// any other form, a day that no calendar has, or a year outside 1980 to 2107, the years a zip
// entry can carry.
std::optional<BookDate> ParseBookDate(std::string_view text);

// The book's date, or 1 January 2000 when it has none that ParseBookDate reads: a book's bytes
// never depend on the clock.
BookDate BookDateOrDefault(const Book& book);

// "2026-12-13".
std::string IsoDate(const BookDate& date);

// The book's identifier, "urn:uuid:" and a UUID made from its title, its edition and its parts'
// ids: the same selection of bases keeps one identifier as their texts change, as an edition
// keeps its identifier while its date of change moves on.
std::string BookIdentifier(const Book& book);

// Titles as XML-safe text, never empty: a part without a title shows its id, and a book or part
// with neither "Без названия".
std::string PartTitle(const BookPart& part);
std::string BookTitle(const Book& book);

// The author as XML-safe text: the book's, else "Народное творчество", as libraries file folk
// collections.
std::string BookAuthor(const Book& book);

// The subject every book is filed under, beside FictionBook's genre humor_anecdote.
constexpr std::string_view kBookSubject = "Юмор";

// The number of items the book holds.
std::size_t BookItemCount(const Book& book);

// "1 текст", "3 текста", "25 текстов".
std::string TextCount(std::size_t count);

}  // namespace tarvik
