#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// AddressSanitizer reserves terabytes of address space, so a cap on it cannot be tested there.
#if defined(__SANITIZE_ADDRESS__)
#define TARVIK_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVIK_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace tarvik::test {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the object's life, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Texts of the tests are written in UTF-8 and stored, as bases store them, in code page 1251.
std::string Cp1251(std::string_view utf8);
std::string ReadFile(const std::filesystem::path& path);

// A sound record as the writers make it, header lines and items in code page 1251.
std::string MakeRecord(const std::vector<std::string>& headerLines, const std::vector<std::string>& items);

// A sound record of a base with id, its other header lines and its items written in UTF-8 and
// stored in code page 1251.
std::string MakeBaseFromUtf8(const std::string& id, const std::vector<std::string>& headerLines,
                             const std::vector<std::string>& items);

// A sound record of a base with the given id, a name made from it, options and items.
std::string MakeBase(const std::string& id, const std::vector<std::string>& items,
                     const std::string& options = "");

// A record with the fields as given, whatever they say.
std::string MakeRawRecord(std::uint32_t recordSize, std::uint32_t headerSize, std::uint32_t unpackedSize,
                          const std::string& headerText, const std::string& stream);

// The zlib stream of text.
std::string Compress(const std::string& text);

// Caps this process's address space at what it uses now plus extra bytes; for a forked child.
void CapAddressSpace(std::size_t extra);

// A little-endian 64-bit ELF file of size bytes whose one segment covers all of them.
std::string MakeElf(std::size_t size);

// A PE file: the DOS header, the PE headers with an optional header of optionalHeaderSize
// bytes, and one section per (PointerToRawData, SizeOfRawData), filled up to fileSize bytes.
struct PeSection {
    std::uint32_t Pointer;
    std::uint32_t Size;
};
std::string MakePe(const std::vector<PeSection>& sections, std::size_t fileSize,
                   std::uint16_t optionalHeaderSize = 224);

// Names a parameterised case by its "what" field, in the letters and digits a test name takes.
struct NameByWhat {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.what;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

}  // namespace tarvik::test
