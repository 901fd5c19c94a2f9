/*
 * Maps case one code unit at a time, by a fixed offset for each range. The ranges are tested in
 * order, the first match wins, and any other unit is returned as it is.
 */
#include "text/letter_case.h"

namespace tarvik {
namespace {

bool In(char16_t c, char16_t first, char16_t last) { return c >= first && c <= last; }

}  // namespace

char16_t SimpleUpper(char16_t c) {
    if (In(c, u'a', u'z')) return c - 0x20;
    // U+00F7 lies in the range but is not shifted.
    if (In(c, 0x00E0, 0x00FE) && c != 0x00F7) return c - 0x20;
    if (c == 0x00FF) return 0x0178;
    if (c == 0x00B5) return 0x039C;
    // U+03C2 minus 0x20 would be U+03A2, which SimpleLower skips as well.
    if (In(c, 0x03B1, 0x03C9) && c != 0x03C2) return c - 0x20;
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (In(c, 0x0430, 0x044F)) return c - 0x20;
    // For example, U+0451 minus 0x50 gives U+0401.
    if (In(c, 0x0450, 0x045F)) return c - 0x50;
    if (c == 0x0491) return 0x0490;
    return c;
}

char16_t SimpleLower(char16_t c) {
    if (In(c, u'A', u'Z')) return c + 0x20;
    if (In(c, 0x00C0, 0x00DE) && c != 0x00D7) return c + 0x20;
    if (c == 0x0178) return 0x00FF;
    if (In(c, 0x0391, 0x03A9) && c != 0x03A2) return c + 0x20;
    if (In(c, 0x0410, 0x042F)) return c + 0x20;
    if (In(c, 0x0400, 0x040F)) return c + 0x50;
    if (c == 0x0490) return 0x0491;
    return c;
}

}  // namespace tarvik
