// Header lookups over an arbitrary header, checked against the rules written out afresh, and
// the description page built from it. Input: a 32-bit number (little-endian), a key, a zero
// byte, the header text.

#include <cstdint>

#include "base/header.h"
#include "fuzz_support.h"
#include "reader/description_page.h"

namespace tarvik::fuzz {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The first line whose first bytes, lowered, are the lowered key and "="; lines end at CR (an
// LF right after it goes too) and the text at a zero byte.
std::string ReferenceValue(std::string_view header, std::string_view key) {
    if (key.empty()) return {};
    std::string probe;
    for (char c : key) probe += LowerAscii(c);
    probe += '=';
    header = header.substr(0, header.find('\0'));
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\r', start);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(start, end - start);
        bool matches = line.size() >= probe.size();
        for (std::size_t i = 0; matches && i < probe.size(); ++i) matches = LowerAscii(line[i]) == probe[i];
        if (matches) return std::string(line.substr(probe.size()));
        start = end + 1;
        if (start < header.size() && header[start] == '\n') ++start;
    }
    return {};
}

std::string ReferenceNoun(std::string_view header, std::int32_t n) {
    const std::string items = ReferenceValue(header, "items");
    std::string_view s = items;
    std::string_view forms[2];
    for (std::string_view& form : forms) {
        const std::size_t comma = s.find(',');
        form = s.substr(0, comma);
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    }
    const std::int32_t r = n % 10;
    std::string_view result;
    if (r == 1) result = forms[0];
    if (r >= 2 && r <= 4) result = forms[1];
    if (r == 0 || r >= 5) result = s;
    if (n % 100 >= 11 && n % 100 <= 19) result = s;
    return std::string(result);
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik;
    using namespace tarvik::fuzz;
    if (size < 4) return 0;
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(data[0]) | data[1] << 8 |
                                             data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    std::string_view rest = Bytes(data + 4, size - 4);
    const std::size_t zero = rest.find('\0');
    const std::string_view key = rest.substr(0, zero);
    const std::string_view header =
        zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);

    Check(HeaderValue(header, key) == ReferenceValue(header, key), "HeaderValue differs from the rule");
    Check(ItemNoun(header, n) == ReferenceNoun(header, n), "ItemNoun differs from the rule");
    std::string options;
    for (char c : ReferenceValue(header, "options")) options += LowerAscii(c);
    for (const std::string_view word : {key, std::string_view("noshuffle"), std::string_view("obscene")}) {
        Check(HasOption(header, word) == (options.find(word) != std::string::npos),
              "HasOption differs from the rule");
    }
    const std::u16string page = BuildDescriptionPage(header, u' ');
    Check(page.rfind(u"<h3 align=center>", 0) == 0, "the description page must start with the name");
    return 0;
}
