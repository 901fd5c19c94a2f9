#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// A base as writers lay it out: header lines and items, code page 1251, without terminators.
struct BaseContent {
    std::vector<std::string> HeaderLines;
    std::vector<std::string> Items;
};

// Each line followed by CR LF, as writers end every header and items line.
std::string JoinLines(const std::vector<std::string>& lines);

// A whole record: the fixed part with zero reserved bytes, headerText as given, and itemsText
// compressed as one zlib stream at the best compression. Nothing when it would exceed the
// record's 2^31 - 1 bytes.
std::optional<std::string> BuildRecord(std::string_view headerText, std::string_view itemsText);

// The record of content as the writers make it: every line ended by CR LF and the header's
// count line set to "Count=" and the number of items (in place of the first line whose key
// is "count" in any ASCII case, else added last).
std::optional<std::string> WriteBase(const BaseContent& content);

}  // namespace tarvik
