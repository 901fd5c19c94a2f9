#pragma once

namespace tarvik {

// Unicode simple case mapping of one UTF-16 code unit for Basic Latin, Latin-1, the basic Greek
// letters and the Cyrillic letters U+0400 to U+045F, U+0490 and U+0491: every letter that code
// page 1251 holds, and the capital that its micro sign turns into. Other code units stay.
char16_t SimpleUpper(char16_t c);
char16_t SimpleLower(char16_t c);

}  // namespace tarvik
