/*
 * Helpers the fuzz targets share: failing a check, scratch files, and bytes read as text. Fail
 * prints the reason and aborts. ScratchPath makes one temporary folder on its first call, held in
 * a function-local static that deletes it at exit, and WriteScratch rewrites files inside it.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "text/cp1251.h"

namespace tarvik::fuzz {
namespace {

class ScratchDir final {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-fuzz-XXXXXX").string();
        // mkdtemp replaces the Xs in place, hence the writable buffer.
        if (!mkdtemp(pattern.data())) Fail("cannot create a scratch folder");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code error;
        // The error_code overload keeps removal from throwing in the destructor.
        std::filesystem::remove_all(path_, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void Fail(const char* what) {
    std::fprintf(stderr, "tarvik fuzz check failed: %s\n", what);
    std::abort();
}

std::filesystem::path ScratchPath(const std::string& name) {
    static const ScratchDir dir;
    return dir.path() / name;
}

void WriteScratch(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    Check(static_cast<bool>(out), "cannot write a scratch file");
}

std::u16string TextFromBytes(std::string_view bytes, bool asCp1251) {
    if (asCp1251) return DecodeBaseText(bytes);
    // UTF-16 is read little-endian, in pairs. An odd last byte is dropped, so the bytes 41 00 42
    // give one character.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return text;
}

}  // namespace tarvik::fuzz
