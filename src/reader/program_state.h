#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "reader/reader_settings.h"

namespace tarvik {

// The values the reader keeps for the whole run, across reader windows and bases. The
// application owns the one instance and hands it to its windows.
struct ProgramState {
    ReaderSettings Settings;

    // The complete document last handed to a reader's view, frame included.
    std::u16string LastPageHtml;
    // The display flags of the base last shown in a reader window.
    bool OptionHtml = false;    // items are HTML fragments, shown unescaped
    bool OptionHeader = false;  // an item's first line is a centred heading

    // The search: the pattern as stored (code page 1251, upper case, wildcard patterns wrapped in '*') and
    // the stored index at which the next search starts. Kept when another base is opened.
    std::string SearchPattern;
    std::int32_t SearchNext = 0;

    // Written between groups of three digits.
    char16_t DigitGroupSeparator = u' ';

    // The one generator of the run; seeded once at start-up, never reseeded.
    std::mt19937 Random;
};

}  // namespace tarvik
