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

// Room left between the unpacked bytes and the stream behind them. A compressor falls back to
// stored blocks where it cannot shrink the data, so in a stream it wrote, what remains to be
// read is never much longer than what remains to be written: a block's worth plus a little for
// each block. Our sample bases, and what zlib writes at every level and strategy, need at most
// a few hundred bytes of it.
std::int64_t InPlaceSlack(std::int64_t capacity) { return (std::int64_t{64} << 10) + capacity / 256; }

std::optional<InflatedBytes> InflateApart(FileReader& file, std::int64_t streamSize, std::int64_t capacity) {
    std::unique_ptr<char[]> text = Allocate(capacity);
    const std::unique_ptr<char[]> stream = Allocate(streamSize);
    if (!text || !stream || !file.Read(streamSize, stream.get())) return std::nullopt;
    return Decompress(stream.get(), streamSize, std::move(text), capacity);
}

}  // namespace

std::optional<InflatedBytes> InflateInPlace(FileReader& file, std::int64_t streamSize, std::int64_t capacity) {
    // The unpacked bytes grow from the front while the stream is read from the tail.
    const std::int64_t bufferSize = std::max(capacity, streamSize) + InPlaceSlack(capacity);
    std::unique_ptr<char[]> buffer = Allocate(bufferSize);
    if (!buffer) return std::nullopt;
    char* stream = buffer.get() + (bufferSize - streamSize);
    if (!file.Read(streamSize, stream)) return std::nullopt;
    // Bytes written over the stream before they were read corrupt what is read next, and the
    // stream fails, at the latest, on its Adler-32: the last four bytes of the buffer, which
    // the unpacked bytes never reach.
    return Decompress(stream, streamSize, std::move(buffer), capacity);
}

std::optional<InflatedBytes> InflateStream(FileReader& file, std::int64_t streamSize, std::int64_t capacity) {
    const std::int64_t start = file.Tell();
    if (std::optional<InflatedBytes> inPlace = InflateInPlace(file, streamSize, capacity)) return inPlace;
    // A damaged stream fails both ways; only a stream that overtakes, sound but of an odd
    // compressor or made to, is worth the second buffer.
    if (!file.Seek(start)) return std::nullopt;
    return InflateApart(file, streamSize, capacity);
}

}  // namespace tarvik
