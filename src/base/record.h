#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_reader.h"

namespace tarvik {

// A base record, all integers little-endian:
//
//   offset  size        field
//   0       4           Magic          "Trv" and a zero byte
//   4       4           RecordSize     the whole record, Magic to the end of ItemsStream
//   8       4           HeaderSize     length of HeaderText
//   12      4           UnpackedSize   length of the items text once decompressed
//   16      16          Reserved       written as zero, ignored
//   32      HeaderSize  HeaderText     key=value lines, code page 1251
//   32+H    the rest    ItemsStream    the items text as one zlib stream (RFC 1950)
//
// A chain is records stored back to back: the next record starts at RecordOffset + RecordSize.
// The three counts are signed 32-bit values, so a record cannot exceed 2^31 - 1 bytes.
inline constexpr std::string_view kRecordMagic{"Trv\0", 4};
inline constexpr std::int32_t kRecordFixedSize = 32;

struct RecordHeader {
    std::int32_t RecordOffset = 0;
    std::int32_t RecordSize = 0;
    std::int32_t HeaderSize = 0;
    std::int32_t UnpackedSize = 0;
    std::string HeaderText;
};

// Reads one record's fixed part and header text at the reader's position. Nothing when the
// position does not hold the magic, or when the record cannot be sound: a HeaderSize that runs
// past the end of the file, or a RecordSize below 32 + HeaderSize.
std::optional<RecordHeader> ReadRecordHeader(FileReader& file);

// The records of the chain that begins at start, up to the first position without a record.
std::vector<RecordHeader> WalkChain(FileReader& file, std::int64_t start);

}  // namespace tarvik
