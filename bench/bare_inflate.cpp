// What a whole process that opens a base cannot go below: read the file whole and inflate the
// items stream of its first record with libdeflate. bare_inflate BASE.trv
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::uint32_t Load32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    std::fclose(file);
    if (bytes.size() < 32) return 1;
    const std::size_t streamStart = 32 + Load32(bytes, 8);
    const std::size_t unpacked = Load32(bytes, 12);
    const std::unique_ptr<char[]> text(new char[unpacked]);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, bytes.data() + streamStart, Load32(bytes, 4) - streamStart,
                                   text.get(), unpacked, nullptr);
    libdeflate_free_decompressor(decompressor);
    std::printf("%zu\n", result == LIBDEFLATE_SUCCESS ? unpacked : 0);
    return result == LIBDEFLATE_SUCCESS ? 0 : 1;
}
