#include "reader/obscene_filter.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace tarvik {

// Rows 7, 47, 51 and 57 pair forms of different lengths, and rows 40 and 57 repeat earlier plain
// forms, so they never apply. All are kept as stored: pages read as they always have.
// clang-format off
const std::array<ObsceneRow, 61> ObsceneTable = {{
    {u"хуй", u"х*й"},                   // 1
    {u"хуя", u"х*я"},                   // 2
    {u"хуе", u"х*е"},                   // 3
    {u"хуи", u"х*и"},                   // 4
    {u"хули ", u"х*ли "},               // 5
    {u"хуле", u"х*ле"},                 // 6
    {u" хуём", u"х*ём"},                // 7
    {u" бля", u" бл*"},                 // 8
    {u"бляд", u"бл*д"},                 // 9
    {u"блять", u"бл*ть"},               // 10
    {u" еба", u" *ба"},                 // 11
    {u"ебан", u"*бан"},                 // 12
    {u" ебал", u" *бал"},               // 13
    {u" ебу", u" *бу"},                 // 14
    {u" ебе", u" *бе"},                 // 15
    {u" ебё", u" *бё"},                 // 16
    {u"выеб", u"вы*б"},                 // 17
    {u"поеб", u"по*б"},                 // 18
    {u" доеб", u" до*б"},               // 19
    {u" уеб", u" у*б"},                 // 20
    {u" наеб", u" на*б"},               // 21
    {u" заеб", u" за*б"},               // 22
    {u" ебись", u" *бись"},             // 23
    {u" злоебу", u" зло*бу"},           // 24
    {u" съебыв", u" съ*быв"},           // 25
    {u" ёб", u" *б"},                   // 26
    {u" проеба", u" про*ба"},           // 27
    {u" ебош", u" *бош"},               // 28
    {u"долбоеб", u"долбо*б"},           // 29
    {u"долбоёб", u"долбо*б"},           // 30
    {u"мозгоеб", u"мозго*б"},           // 31
    {u"мозгоёб", u"мозго*б"},           // 32
    {u" ебн", u" *бн"},                 // 33
    {u"еблан", u"*блан"},               // 34
    {u" ебло", u" *бло"},               // 35
    {u"ъебн", u"ъ*бн"},                 // 36
    {u"ъеба", u"ъ*ба"},                 // 37
    {u"пидор", u"пид*р"},               // 38
    {u"пидар", u"пид*р"},               // 39
    {u"пидор", u"пид*р"},               // 40
    {u"мудак", u"муд*к"},               // 41
    {u"мудило", u"м*дило"},             // 42
    {u"сука", u"с*ка"},                 // 43
    {u"суки", u"с*ки"},                 // 44
    {u" манда ", u" м*нда "},           // 45
    {u" манды", u" м*нды"},             // 46
    {u" хер", u"х*р"},                  // 47
    {u"нихера", u"них*ра"},             // 48
    {u"нехера", u"нех*ра"},             // 49
    {u" нахер", u" нах*р"},             // 50
    {u"охерел", u"ох*рела"},            // 51
    {u"пизд", u"пи*д"},                 // 52
    {u" трах", u" тр*х"},               // 53
    {u" отсас", u" отс*с"},             // 54
    {u" отсос", u" отс*с"},             // 55
    {u"дроч", u"др*ч"},                 // 56
    {u" трах", u"тр*х"},                // 57
    {u"залупа", u"з*лупа"},             // 58
    {u"гандон", u"г*ндон"},             // 59
    {u"гондон", u"г*ндон"},             // 60
    {u" ублюдо", u" убл*до"},           // 61
}};
// clang-format on

namespace {

char16_t Fold(char16_t c) {
    if (c == u'\n' || c == u'\r') return u' ';
    if ((c >= 0x21 && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E)) return u' ';
    if ((c >= u'a' && c <= u'z') || (c >= 0x0430 && c <= 0x044F)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x0451) return 0x0401;
    return c;
}

// A folded text as one byte per code unit, for memmem: the capitals А to Я and Ё and the space,
// all that the table's folded plain forms hold, keep bytes of their own; every other code unit
// becomes a zero byte, which no plain form holds. So a plain form occurs in the bytes exactly
// where it occurs in the folded text.
std::string FoldToBytes(std::u16string_view text) {
    std::string bytes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = Fold(text[i]);
        if (c >= 0x0410 && c <= 0x042F) {
            bytes[i] = static_cast<char>(0xC0 + (c - 0x0410));
        } else if (c == 0x0401) {
            bytes[i] = static_cast<char>(0xA8);
        } else if (c == u' ') {
            bytes[i] = ' ';
        }
    }
    return bytes;
}

// The table's plain forms folded to bytes once.
const std::vector<std::string>& PlainFormBytes() {
    static const std::vector<std::string> forms = [] {
        std::vector<std::string> bytes;
        for (const ObsceneRow& row : ObsceneTable) bytes.push_back(FoldToBytes(row.Plain));
        return bytes;
    }();
    return forms;
}

// MaskPair over a folded text of any kind. Stars only ever remove occurrences (no plain form
// holds one), so the search goes on after the occurrence just starred, not from the start.
template <typename Folded, typename Find>
void MaskOccurrences(std::u16string& text, Folded& folded, std::size_t plainSize, std::u16string_view masked,
                     Find find) {
    if (plainSize == 0) return;
    const std::size_t stars = std::min(plainSize, masked.size());
    for (std::size_t k = find(0); k != std::string::npos; k = find(k + 1)) {
        for (std::size_t i = 0; i < stars; ++i) {
            if (masked[i] != u'*') continue;
            folded[k + i] = '*';
            text[k + i] = u'*';
        }
    }
}

}  // namespace

std::u16string FilterFold(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) c = Fold(c);
    return folded;
}

void MaskPair(std::u16string& text, std::u16string& folded, std::u16string_view plain,
              std::u16string_view masked) {
    const std::u16string plainFolded = FilterFold(plain);
    MaskOccurrences(text, folded, plainFolded.size(), masked,
                    [&](std::size_t from) { return folded.find(plainFolded, from); });
}

void MaskObsceneText(std::u16string& text) {
    std::string folded = FoldToBytes(text);
    const std::vector<std::string>& plainForms = PlainFormBytes();
    for (std::size_t row = 0; row < ObsceneTable.size(); ++row) {
        const std::string& plain = plainForms[row];
        MaskOccurrences(text, folded, plain.size(), ObsceneTable[row].Masked, [&](std::size_t from) {
            if (from >= folded.size()) return std::string::npos;
            const void* hit = memmem(folded.data() + from, folded.size() - from, plain.data(), plain.size());
            return hit == nullptr ? std::string::npos
                                  : static_cast<std::size_t>(static_cast<const char*>(hit) - folded.data());
        });
    }
}

}  // namespace tarvik
