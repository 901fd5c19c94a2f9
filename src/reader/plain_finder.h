#pragma once

#include <cstddef>
#include <string_view>

namespace tarvik {

// Finds an upper-cased byte pattern in stored text, letter case folded as it reads (case_fold.h).
// A pattern of one byte is a scan over both its cases; a longer one is looked for 16 places at a
// time by two of its bytes, the two rarest in Russian text, each in both cases, so that only the
// few places where both agree are compared whole.
class PlainFinder final {
public:
    // pattern must be non-empty and outlive the finder.
    explicit PlainFinder(std::string_view pattern);

    // The first place in begin..end where the pattern starts and ends, or nullptr.
    const char* Find(const char* begin, const char* end) const;

private:
    std::string_view pattern_;
    std::size_t rarest_ = 0;  // the offsets in the pattern of the two bytes tried first
    std::size_t second_ = 0;
    bool twoCases_ = true;  // every byte of the pattern folds from at most two
};

}  // namespace tarvik
