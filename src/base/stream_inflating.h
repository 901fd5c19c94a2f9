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

// Why a stream did not inflate.
enum class InflateFailure {
    MemoryShort,
    FileShort,           // the file ends before the stream does
    Damaged,             // not a sound zlib stream
    LongerThanCapacity,  // it unpacks to more than capacity bytes
};

// Reads the zlib stream of streamSize bytes at file's position and inflates it; nothing, and
// why in failure when given, when the file is short, the stream damaged or longer than
// capacity bytes unpacked, or memory short. The stream and its unpacked bytes are two buffers apart: a valid
// stream may write far more than it has yet been read, and the inflater promises nothing for buffers that
// overlap.
std::optional<InflatedBytes> InflateStream(FileReader& file, std::int64_t streamSize, std::int64_t capacity,
                                           InflateFailure* failure = nullptr);

}  // namespace tarvik
