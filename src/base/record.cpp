#include "base/record.h"

#include <limits>

#include "base/little_endian.h"

namespace tarvik {

std::optional<RecordHeader> ReadRecordHeader(FileReader& file) {
    const std::int64_t offset = file.Tell();
    const std::optional<std::string> fixed = file.Read(kRecordFixedSize);
    if (!fixed || std::string_view(*fixed).substr(0, 4) != kRecordMagic) return std::nullopt;
    if (offset > std::numeric_limits<std::int32_t>::max()) return std::nullopt;

    RecordHeader record;
    record.RecordOffset = static_cast<std::int32_t>(offset);
    record.RecordSize = static_cast<std::int32_t>(Load32(*fixed, 4));
    record.HeaderSize = static_cast<std::int32_t>(Load32(*fixed, 8));
    record.UnpackedSize = static_cast<std::int32_t>(Load32(*fixed, 12));
    if (record.HeaderSize < 0 || record.HeaderSize > file.Size() - file.Tell()) return std::nullopt;
    if (static_cast<std::int64_t>(record.RecordSize) < kRecordFixedSize + std::int64_t{record.HeaderSize}) {
        return std::nullopt;
    }
    std::optional<std::string> header = file.Read(record.HeaderSize);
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
