/*
 * Tests how a book's date text, title and parts become metadata. Dates are parsed strictly as
 * day.month.year and printed in ISO form, and a book without a valid date gets a fixed one. The
 * identifier is a UUID URN that follows only the title and the part ids. Book and part titles fall
 * back step by step so that none is empty.
 */
#include "books/book_metadata.h"

#include <gtest/gtest.h>

#include <regex>

namespace tarvik {
namespace {

struct DateCase {
    std::string Text;
    std::string Iso;  // empty: no date
};

// gtest prints a parameter through this, so a failing case shows its date text.
std::ostream& operator<<(std::ostream& out, const DateCase& c) { return out << c.Text; }

class ParseBookDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(ParseBookDateTest, ReadsDayMonthYear) {
    const std::optional<BookDate> date = ParseBookDate(GetParam().Text);
    EXPECT_EQ(date ? IsoDate(*date) : "", GetParam().Iso);
}

// Spaces and CR LF around the date are trimmed. Leap years are checked: 29 February exists in 2024
// but not in 2026. Day and month take one or two digits and the year four, nothing may follow, and
// years run from 1980 to 2107.
INSTANTIATE_TEST_SUITE_P(Dates, ParseBookDateTest,
                         testing::Values(DateCase{"13.12.2026", "2026-12-13"},
                                         DateCase{" 1.2.2026\r\n", "2026-02-01"},
                                         DateCase{"29.02.2024", "2024-02-29"}, DateCase{"29.02.2026", ""},
                                         DateCase{"31.04.2026", ""}, DateCase{"00.12.2026", ""},
                                         DateCase{"13.13.2026", ""}, DateCase{"13.12.26", ""},
                                         DateCase{"013.12.2026", ""}, DateCase{"2026-12-13", ""},
                                         DateCase{"13.12.2026г.", ""}, DateCase{"", ""},
                                         DateCase{"1.1.1980", "1980-01-01"}, DateCase{"31.12.1979", ""},
                                         DateCase{"31.12.2107", "2107-12-31"}, DateCase{"1.1.2108", ""}));

TEST(BookDateOrDefault, IsAFixedDateWhenTheBookHasNone) {
    // "когда-то" is not a date, so the fixed 2000-01-01 is used. A valid date passes through
    // unchanged.
    EXPECT_EQ(IsoDate(BookDateOrDefault(Book{"Т", "когда-то", {}})), "2000-01-01");
    EXPECT_EQ(IsoDate(BookDateOrDefault(Book{"Т", "5.6.2027", {}})), "2027-06-05");
}

TEST(BookIdentifier, FollowsTheTitleAndThePartsIdsOnly) {
    const Book book{"Сборник",
                    "1.1.2026",
                    {BookPart{"ab", "А", "", false, false, {"x"}}, BookPart{"c", "", "", false, false, {}}}};
    const std::string id = BookIdentifier(book);
    // The third group must start with 8 and the fourth with 8, 9, a or b; these are the version
    // and variant digits of a UUID.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;

    Book changed = book;
    changed.Date = "2.2.2027";
    changed.Parts[0].Title = "Б";
    changed.Parts[0].Items.push_back("y");
    EXPECT_EQ(BookIdentifier(changed), id);

    changed = book;
    changed.Title = "Другой";
    EXPECT_NE(BookIdentifier(changed), id);
    changed = book;
    changed.Parts[0].Id = "a";
    changed.Parts[1].Id = "bc";
    // Moving a letter from one id to the other, "ab" + "c" to "a" + "bc", changes the identifier,
    // so the ids are not simply run together.
    EXPECT_NE(BookIdentifier(changed), id);
}

TEST(Titles, AreNeverEmpty) {
    // Spaces and the control byte are trimmed. A title left blank falls back to the part's id, and
    // with no id either to a fixed placeholder.
    EXPECT_EQ(PartTitle(BookPart{"id", " Имя\x01 ", "", false, false, {}}), "Имя");
    EXPECT_EQ(PartTitle(BookPart{"id", " ", "", false, false, {}}), "id");
    EXPECT_EQ(PartTitle(BookPart{}), "Без названия");
    EXPECT_EQ(BookTitle(Book{}), "Без названия");
}

}  // namespace
}  // namespace tarvik
