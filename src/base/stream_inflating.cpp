/*
 * Reads a zlib stream from a FileReader and unpacks it with libdeflate into a buffer of capacity
 * bytes. The packed and unpacked bytes get separate allocations. Each failure, from allocation
 * through reading to decompression, comes back as an InflateFailure through the optional out
 * pointer.
 */
#include "base/stream_inflating.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>

namespace tarvik {
namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// At least one byte is allocated, so a zero size still gets a buffer and a null pointer can only
// mean memory ran out; nothrow turns that case into null instead of an exception.
std::unique_ptr<char[]> Allocate(std::int64_t size) {
    return std::unique_ptr<char[]>(
        new (std::nothrow) char[static_cast<std::size_t>(std::max<std::int64_t>(size, 1))]);
}

}  // namespace

std::optional<InflatedBytes> InflateStream(FileReader& file, std::int64_t streamSize, std::int64_t capacity,
                                           InflateFailure* failure) {
    const auto fail = [failure](InflateFailure why) -> std::optional<InflatedBytes> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    InflatedBytes text{Allocate(capacity)};
    const std::unique_ptr<char[]> stream = Allocate(streamSize);
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!text.Bytes || !stream || !decompressor) return fail(InflateFailure::MemoryShort);
    if (!file.Read(streamSize, stream.get())) return fail(InflateFailure::FileShort);
    // With capacity 0, one byte unpacked is too many.
    switch (libdeflate_zlib_decompress(decompressor.get(), stream.get(), static_cast<std::size_t>(streamSize),
                                       text.Bytes.get(), static_cast<std::size_t>(capacity), &text.Size)) {
        // Size now holds the bytes actually unpacked, which may be fewer than capacity.
        case LIBDEFLATE_SUCCESS:
            return text;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            return fail(InflateFailure::LongerThanCapacity);
        default:
            return fail(InflateFailure::Damaged);
    }
}

}  // namespace tarvik
