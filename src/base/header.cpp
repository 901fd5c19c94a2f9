/*
 * Reads key=value lines of a record's header: HeaderValue finds a line by its key, and HasOption
 * and ItemNoun interpret the options and items values it returns.
 */
#include "base/header.h"

#include "text/ascii.h"
#include "text/lines.h"

namespace tarvik {
namespace {

// Cuts s at its first comma: returns what stands before it and leaves s the rest; with no
// comma, returns all of s and leaves it empty.
std::string_view TakeForm(std::string_view& s) {
    const std::size_t comma = s.find(',');
    std::string_view form = s.substr(0, comma);
    s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    return form;
}

}  // namespace

std::string HeaderValue(std::string_view headerText, std::string_view key) {
    if (key.empty()) return {};
    std::string value;
    ForEachLineWhile(headerText, [&](std::string_view line) {
        // The '=' must stand right after the key, so key "id" skips a line "idx=5"; returning
        // false stops the walk at the first match.
        if (line.size() <= key.size() || line[key.size()] != '=' ||
            !AsciiEqualIgnoringCase(line.substr(0, key.size()), key))
            return true;
        value = line.substr(key.size() + 1);
        return false;
    });
    return value;
}

bool HasOption(std::string_view headerText, std::string_view word) {
    return AsciiLower(HeaderValue(headerText, "options")).find(word) != std::string::npos;
}

std::string ItemNoun(std::string_view headerText, std::int32_t n) {
    const std::string nouns = HeaderValue(headerText, "items");
    std::string_view rest = nouns;
    // With "a,b" form3 is empty; with more than two commas form3 keeps the remaining commas.
    const std::string_view form1 = TakeForm(rest);
    const std::string_view form2 = TakeForm(rest);
    const std::string_view form3 = rest;

    // For 21 the units are 1 and form1 is chosen; for 3, form2; for 5 or 12, form3, the tens check
    // overriding 12's units of 2. A negative n leaves the result empty.
    const std::int32_t units = n % 10;
    const std::int32_t tens = n % 100;
    std::string_view result;
    if (units == 1) {
        result = form1;
    } else if (units >= 2 && units <= 4) {
        result = form2;
    } else if (units >= 0) {
        result = form3;
    }
    if (tens >= 11 && tens <= 19) result = form3;
    return std::string(result);
}

}  // namespace tarvik
