#include "base/stream_inflating.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>

namespace tarvik {
namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

std::unique_ptr<char[]> Allocate(std::int64_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(std::max<std::int64_t>(size, 1))]);
}

// Inflates inSize bytes at in into the front of buffer, refusing more than capacity bytes:
// with capacity 0, one byte fails.
std::optional<InflatedBytes> Decompress(const char* in, std::int64_t inSize, std::unique_ptr<char[]> buffer,
                                        std::int64_t capacity) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    InflatedBytes result{std::move(buffer)};
    if (!decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), in, static_cast<std::size_t>(inSize), result.Bytes.get(),
                                   static_cast<std::size_t>(capacity), &result.Size) != LIBDEFLATE_SUCCESS) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<InflatedBytes> InflateStream(FileReader& file, std::int64_t streamSize, std::int64_t capacity) {
    std::unique_ptr<char[]> text = Allocate(capacity);
    const std::unique_ptr<char[]> stream = Allocate(streamSize);
    if (!text || !stream || !file.Read(streamSize, stream.get())) return std::nullopt;
    return Decompress(stream.get(), streamSize, std::move(text), capacity);
}

}  // namespace tarvik
