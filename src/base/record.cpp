#include "base/record.h"

#include <algorithm>
#include <limits>

#include "base/little_endian.h"

namespace tarvik {

namespace {

// A record's fixed part and its header are read at once when both fit in this many bytes, as
// every real header does: a catalogue reads one record from each of thousands of files.
constexpr std::int64_t kFirstRead = 4096;

}  // namespace

std::optional<RecordHeader> ReadRecordHeader(FileReader& file) {
    const std::int64_t offset = file.Tell();
    char first[kFirstRead];
    const std::int64_t firstSize =
        std::max<std::int64_t>(kRecordFixedSize, std::min(kFirstRead, file.Size() - offset));
    if (!file.Read(firstSize, first)) return std::nullopt;
    const std::string_view fixed(first, kRecordFixedSize);
    if (fixed.substr(0, 4) != kRecordMagic) return std::nullopt;
    if (offset > std::numeric_limits<std::int32_t>::max()) return std::nullopt;

    RecordHeader record;
    record.RecordOffset = static_cast<std::int32_t>(offset);
    record.RecordSize = static_cast<std::int32_t>(Load32(fixed, 4));
    record.HeaderSize = static_cast<std::int32_t>(Load32(fixed, 8));
    record.UnpackedSize = static_cast<std::int32_t>(Load32(fixed, 12));
    const std::int64_t headerStart = offset + kRecordFixedSize;
    if (record.HeaderSize < 0 || record.HeaderSize > file.Size() - headerStart) return std::nullopt;
    if (static_cast<std::int64_t>(record.RecordSize) < kRecordFixedSize + std::int64_t{record.HeaderSize}) {
        return std::nullopt;
    }
    if (kRecordFixedSize + std::int64_t{record.HeaderSize} <= firstSize) {
        record.HeaderText.assign(first + kRecordFixedSize, static_cast<std::size_t>(record.HeaderSize));
        file.Seek(headerStart + record.HeaderSize);
        return record;
    }
    std::optional<std::string> header = file.ReadAt(headerStart, record.HeaderSize);
    if (!header) return std::nullopt;
    record.HeaderText = std::move(*header);
    return record;
}

std::vector<RecordHeader> WalkChain(FileReader& file, std::int64_t start) {
    std::vector<RecordHeader> records;
    std::int64_t position = start;
    // Every sound record is at least 32 bytes long, so the walk only moves forward.
    while (file.Seek(position)) {
        std::optional<RecordHeader> record = ReadRecordHeader(file);
        if (!record) break;
        position = std::int64_t{record->RecordOffset} + record->RecordSize;
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace tarvik
