#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/file_reader.h"

namespace tarvik {

// The unpacked bytes of a zlib stream: Size of them at the front of Bytes.
struct InflatedBytes {
    std::unique_ptr<char[]> Bytes;
    std::size_t Size = 0;
};

// Reads the zlib stream of streamSize bytes at file's position and inflates it; nothing when
// the file is short, the stream damaged or longer than capacity bytes unpacked, or memory
// short. The stream is inflated in place first, and read again apart only when that fails,
// so a sound stream costs one buffer of its unpacked size and a little more.
std::optional<InflatedBytes> InflateStream(FileReader& file, std::int64_t streamSize, std::int64_t capacity);

// The first way alone: the stream read into the tail of the buffer its bytes are unpacked to.
// It fails on a stream whose unpacked bytes would overtake the part still to be read.
std::optional<InflatedBytes> InflateInPlace(FileReader& file, std::int64_t streamSize, std::int64_t capacity);

}  // namespace tarvik
