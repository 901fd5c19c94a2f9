#include "reader/obscene_filter.h"

#include <gtest/gtest.h>

#include <random>

#include "text/utf8.h"

namespace tarvik {
namespace {

struct MaskCase {
    std::u16string Text;
    std::u16string Masked;
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c) { return out << Utf16ToUtf8(c.Text); }

class MaskObsceneTextTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskObsceneTextTest, StarsTheFragmentsAndKeepsTheRest) {
    std::u16string text = GetParam().Text;
    MaskObsceneText(text);
    EXPECT_EQ(Utf16ToUtf8(text), Utf16ToUtf8(GetParam().Masked));
}

INSTANTIATE_TEST_SUITE_P(
    Words, MaskObsceneTextTest,
    testing::Values(
        // Case is ignored for matching and kept for what is not starred.
        MaskCase{u"Хуйня", u"Х*йня"}, MaskCase{u"ХУЙНЯ", u"Х*ЙНЯ"},
        // Forms without a leading space match inside words.
        MaskCase{u"вот сука!", u"вот с*ка!"}, MaskCase{u"Сукин", u"С*кин"},
        // Row 8 needs a separator in front; the start of the text is none, a digit is one.
        MaskCase{u"бля", u"бля"}, MaskCase{u"Ну, бля", u"Ну, бл*"}, MaskCase{u"1бля", u"1бл*"},
        MaskCase{u"блядь", u"бл*дь"}, MaskCase{u"вот блядь", u"вот бл*дь"},
        // Tab, guillemets and the end of the text are no separators.
        MaskCase{u"\tбля", u"\tбля"}, MaskCase{u"«бля»", u"«бля»"}, MaskCase{u"хули", u"хули"},
        MaskCase{u"хули,", u"х*ли,"}, MaskCase{u"\u00A0бля", u"\u00A0бля"},
        // The line-break bar, CR, LF and the characters of tags and entities are.
        MaskCase{u"A|бля", u"A|бл*"}, MaskCase{u"<p>бля</p>", u"<p>бл*</p>"},
        MaskCase{u"a\r\nбля", u"a\r\nбл*"}, MaskCase{u"&laquo;бля", u"&laquo;бл*"},
        // е and ё are different letters.
        MaskCase{u"Долбоёб", u"Долбо*б"}, MaskCase{u"долбоеб", u"долбо*б"},
        // Row 11 comes first and gives what row 13 would.
        MaskCase{u" ебал", u" *бал"}, MaskCase{u"сука, сука и сука", u"с*ка, с*ка и с*ка"},
        MaskCase{u"мудило", u"м*дило"}, MaskCase{u"", u""}, MaskCase{u"Ничего такого", u"Ничего такого"}));

// The rows whose two forms differ in length, and the two that repeat an earlier plain form,
// act exactly as stored.
INSTANTIATE_TEST_SUITE_P(RowsKeptAsStored, MaskObsceneTextTest,
                         testing::Values(
                             // Row 7: the star lands on the х, not on the letter after it.
                             MaskCase{u"ну хуём", u"ну *уём"},
                             // Row 47 likewise; rows 48 to 50 star the letter after the х.
                             MaskCase{u"иди хер", u"иди *ер"}, MaskCase{u"нихера", u"них*ра"},
                             // Row 51: the masked form's seventh character is never read.
                             MaskCase{u"охерел", u"ох*рел"},
                             // Row 53 stars what row 57 would have starred elsewhere.
                             MaskCase{u" трах", u" тр*х"},
                             // Row 38 stars what row 40 repeats.
                             MaskCase{u"пидор", u"пид*р"}));

TEST(ObsceneTable, RowsThatNeverApply) {
    EXPECT_EQ(ObsceneTable[39].Plain, ObsceneTable[37].Plain);
    EXPECT_EQ(ObsceneTable[56].Plain, ObsceneTable[52].Plain);
    // Alone, row 57 would star another letter than row 53 does.
    std::u16string text = u" трах";
    std::u16string folded = FilterFold(text);
    MaskPair(text, folded, ObsceneTable[56].Plain, ObsceneTable[56].Masked);
    EXPECT_EQ(Utf16ToUtf8(text), " т*ах");
}

TEST(ObsceneTable, EveryRowStarsALetterOfItsFragment) {
    // What makes each pass of MaskPair destroy the occurrence it found.
    for (const ObsceneRow& row : ObsceneTable) {
        bool starsALetter = false;
        for (std::size_t i = 0; i < row.Plain.size() && i < row.Masked.size(); ++i) {
            starsALetter = starsALetter || (row.Masked[i] == u'*' && row.Plain[i] != u' ');
        }
        EXPECT_TRUE(starsALetter) << Utf16ToUtf8(row.Plain);
        for (const char16_t c : row.Plain) {
            EXPECT_TRUE(c == u' ' || c == 0x0401 || c == 0x0451 || (c >= 0x0410 && c <= 0x044F))
                << Utf16ToUtf8(row.Plain);
        }
    }
}

// Texts made of the table's fragments, in either case, between separators and other characters.
TEST(MaskObsceneText, StarsWhatTheRowByRowStepsStar) {
    std::mt19937 random(61);
    const std::u16string others[] = {u" ", u"|", u"\t", u"<p>",    u"1", u"ё",
                                     u"Ё", u"е", u"x",  u"\u00A0", u"*", u""};
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        for (int part = 0; part < 8; ++part) {
            std::u16string fragment(random() % 2 ? ObsceneTable[random() % ObsceneTable.size()].Plain
                                                 : others[random() % std::size(others)]);
            if (random() % 3 == 0) {
                for (char16_t& c : fragment) {
                    if (c >= 0x0430 && c <= 0x044F) c = static_cast<char16_t>(c - 0x20);
                }
            }
            text += fragment;
        }
        std::u16string expected = text;
        std::u16string folded = FilterFold(expected);
        for (const ObsceneRow& row : ObsceneTable) MaskPair(expected, folded, row.Plain, row.Masked);
        MaskObsceneText(text);
        ASSERT_EQ(Utf16ToUtf8(text), Utf16ToUtf8(expected));
    }
}

TEST(FilterFold, MapsOneCodeUnitToOne) {
    // Twelve ASCII separators and a space, then what stays or only changes case.
    const std::u16string text = u"aZ\r\n!/09:@[`{~ \t\u00A0«»яЯёЁ\u0456\u00E9";
    const std::u16string folded = u"AZ" + std::u16string(13, u' ') + u"\t\u00A0«»ЯЯЁЁ\u0456\u00E9";
    EXPECT_EQ(Utf16ToUtf8(FilterFold(text)), Utf16ToUtf8(folded));
}

TEST(MaskPair, StarsOnlyWhereTheMaskedFormHasStars) {
    std::u16string text = u"Абв абв";
    std::u16string folded = FilterFold(text);
    MaskPair(text, folded, u"абв", u"x*");
    EXPECT_EQ(Utf16ToUtf8(text), "А*в а*в");
    EXPECT_EQ(Utf16ToUtf8(folded), "А*В А*В");
}

}  // namespace
}  // namespace tarvik
