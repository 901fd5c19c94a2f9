/*
 * Derives the metadata the book writers share: a date parsed from a base header, a stable UUID
 * identifier, titles and author with fallbacks, and the Russian count of texts. ParseBookDate
 * walks the text with TakeNumber and TakeDot, each consuming what it reads from the view, then
 * checks the result against the calendar. BookIdentifier hashes only the title, the edition and
 * the part ids, so the same selection of bases yields the same identifier whatever their texts
 * hold.
 */
#include "books/book_metadata.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "books/xml_text.h"

namespace tarvik {
namespace {

constexpr std::string_view kUntitled = "Без названия";
constexpr std::string_view kFolk = "Народное творчество";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A number of 1 to maxDigits digits, up to '.' or the end.
std::optional<int> TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        // Stopping as soon as the digits pass maxDigits keeps value far from int overflow.
        if (++digits > maxDigits) return std::nullopt;
    }
    if (digits < minDigits) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

bool TakeDot(std::string_view& text) {
    if (text.empty() || text[0] != '.') return false;
    text.remove_prefix(1);
    return true;
}

int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 2100 is not, so "29.02.2100" is rejected.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

std::optional<BookDate> ParseBookDate(std::string_view text) {
    text = Trim(text);
    const std::optional<int> day = TakeNumber(text, 1, 2);
    if (!day || !TakeDot(text)) return std::nullopt;
    const std::optional<int> month = TakeNumber(text, 1, 2);
    if (!month || !TakeDot(text)) return std::nullopt;
    const std::optional<int> year = TakeNumber(text, 4, 4);
    if (!year || !text.empty()) return std::nullopt;
    // The month is checked before DaysInMonth indexes its table, because the || chain stops at a
    // bad month; "31.04.2026" fails because April has 30 days.
    if (*year < 1980 || *year > 2107 || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return BookDate{*year, *month, *day};
}

BookDate BookDateOrDefault(const Book& book) { return ParseBookDate(book.Date).value_or(BookDate{}); }

std::string IsoDate(const BookDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return text;
}

std::string BookIdentifier(const Book& book) {
    // The field ends keep ("ab", "c") and ("a", "bc") apart.
    std::string key = book.Title;
    key += '\0';
    // An empty edition adds nothing, so such a book's key is its title and part ids alone.
    if (!book.Edition.empty()) {
        key += book.Edition;
        key += '\0';
    }
    for (const BookPart& part : book.Parts) {
        key += part.Id;
        key += '\0';
    }
    // Two FNV-1a hashes from different offset bases fill the 128 bits.
    const std::uint64_t high = Fnv1a(key, 0xcbf29ce484222325ULL);
    const std::uint64_t low = Fnv1a(key, 0x84222325cbf29ce4ULL);
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        // The bytes are laid out in big-endian order, high hash first.
        bytes[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
    // A UUID of version 8, the one for names hashed by the maker's own rule.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x80);
    // The top two bits 10 mark the RFC 4122 variant.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string uuid = "urn:uuid:";
    constexpr std::string_view kHex = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes after bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups of hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
        uuid += kHex[bytes[i] >> 4];
        uuid += kHex[bytes[i] & 0x0F];
    }
    return uuid;
}

std::string PartTitle(const BookPart& part) {
    std::string title = XmlSafeText(Trim(part.Title));
    if (title.empty()) title = XmlSafeText(Trim(part.Id));
    return title.empty() ? std::string(kUntitled) : title;
}

std::string BookTitle(const Book& book) {
    const std::string title = XmlSafeText(Trim(book.Title));
    return title.empty() ? std::string(kUntitled) : title;
}

std::string BookAuthor(const Book& book) {
    const std::string author = XmlSafeText(Trim(book.Author));
    return author.empty() ? std::string(kFolk) : author;
}

std::size_t BookItemCount(const Book& book) {
    std::size_t count = 0;
    for (const BookPart& part : book.Parts) count += part.Items.size();
    return count;
}

std::string TextCount(std::size_t count) {
    // Russian plural: 21 gives "текст" and 23 gives "текста", while 12 and 111 give "текстов"
    // because their last two digits fall in 11 to 14.
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    std::string_view noun = "текстов";
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) noun = "текст";
        if (last >= 2 && last <= 4) noun = "текста";
    }
    return std::to_string(count) + " " + std::string(noun);
}

}  // namespace tarvik
