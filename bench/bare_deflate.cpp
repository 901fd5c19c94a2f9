// The yardstick of an export: read each file named and deflate it with libdeflate at level 6,
// as a book's parts could be at the least. bare_deflate FILE...  (prints the deflated bytes)
#include <libdeflate.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    if (!compressor) return 1;
    std::size_t total = 0;
    for (int i = 1; i < argc; ++i) {
        std::FILE* file = std::fopen(argv[i], "rb");
        if (!file) return 1;
        std::string bytes;
        char chunk[1 << 16];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
        std::fclose(file);
        std::vector<char> out(libdeflate_deflate_compress_bound(compressor, bytes.size()));
        total += libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), out.data(), out.size());
    }
    libdeflate_free_compressor(compressor);
    std::printf("%zu\n", total);
    return 0;
}
