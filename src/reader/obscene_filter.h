#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvik {

// One row of the obscenity table: a fragment to look for and the form whose '*' characters
// say which of its positions are overwritten.
struct ObsceneRow {
    std::u16string_view Plain;
    std::u16string_view Masked;
};

// The fragments, applied in this order; each row exactly as the program has always stored it.
extern const std::array<ObsceneRow, 61> ObsceneTable;

// Case folding for the filter, one code unit to one: Latin and Cyrillic letters to capitals
// (ё to Ё), CR, LF and ASCII punctuation and digits to spaces; everything else stays.
std::u16string FilterFold(std::u16string_view text);

// Stars every occurrence of plain in folded (FilterFold of text), first to last: a '*' in
// masked at position i stars position i of the occurrence in both strings.
void MaskPair(std::u16string& text, std::u16string& folded, std::u16string_view plain,
              std::u16string_view masked);

// Stars the fragments of ObsceneTable in text, ignoring case; keeps its length and every other
// character.
void MaskObsceneText(std::u16string& text);

}  // namespace tarvik
