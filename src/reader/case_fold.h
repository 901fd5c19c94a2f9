#pragma once

#include <array>
#include <cstddef>

namespace tarvik {

// Letter case as the searches fold it, byte by byte as they read the stored text: a byte of the
// text matches a byte of an upper-cased pattern when its upper case (UpperAnsiTable) is that
// byte. No upper-cased copy of a text is ever made.
class CaseFold final {
public:
    // The fold of the code page, built once.
    static const CaseFold& Get();

    unsigned char Upper(char byte) const { return upper_[static_cast<unsigned char>(byte)]; }
    bool Matches(char textByte, char patternByte) const {
        return upper_[static_cast<unsigned char>(textByte)] == static_cast<unsigned char>(patternByte);
    }
    // Whether the first size bytes at text fold to those at pattern.
    bool Equal(const char* text, const char* pattern, std::size_t size) const;

    // The text bytes that fold to patternByte: its two cases for a letter, the byte alone for
    // most others. Count() is 0 for a byte nothing folds to, and may exceed two only for a code
    // page unlike 1251; First and Second then say nothing.
    struct Cases {
        unsigned char Count = 0;
        char First = 0;
        char Second = 0;
    };
    const Cases& CasesOf(char patternByte) const { return cases_[static_cast<unsigned char>(patternByte)]; }

    // The first byte in begin..end that folds to patternByte, or nullptr: a scan over both its
    // cases, sixteen bytes a step.
    const char* Find(const char* begin, const char* end, char patternByte) const;

private:
    CaseFold();

    std::array<unsigned char, 256> upper_{};
    std::array<Cases, 256> cases_{};
};

}  // namespace tarvik
