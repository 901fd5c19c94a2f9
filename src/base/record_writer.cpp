/*
 * Turns a base's header lines and items into the bytes of one record in the layout record.h
 * describes. WriteBase sets the header's count line, then joins the header and the items with CR
 * LF through JoinLines. BuildRecord compresses the items text with zlib and appends the fixed
 * part, the header text and the stream in that order.
 */
#include "base/record_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/little_endian.h"
#include "base/record.h"
#include "text/ascii.h"

namespace tarvik {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::optional<std::string> BuildRecord(std::string_view headerText, std::string_view itemsText) {
    constexpr auto kLimit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // Both lengths must fit the signed 32-bit fields, and the casts to uLong below rely on the
    // same limit.
    if (itemsText.size() > kLimit || headerText.size() > kLimit) return std::nullopt;
    // compressBound gives the largest stream the items could need; compress2 then lowers
    // streamSize to the bytes it actually wrote.
    uLongf streamSize = compressBound(static_cast<uLong>(itemsText.size()));
    std::string stream(streamSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &streamSize,
                  reinterpret_cast<const Bytef*>(itemsText.data()), static_cast<uLong>(itemsText.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return std::nullopt;
    }
    // For example, a 20-byte header and a 100-byte stream make 32 + 20 + 100 = 152 bytes.
    const std::size_t recordSize = kRecordFixedSize + headerText.size() + streamSize;
    if (recordSize > kLimit) return std::nullopt;

    std::string record(kRecordMagic);
    Store32(record, static_cast<std::uint32_t>(recordSize));
    Store32(record, static_cast<std::uint32_t>(headerText.size()));
    Store32(record, static_cast<std::uint32_t>(itemsText.size()));
    record.append(16, '\0');
    record += headerText;
    // Only the written front of the bound-sized buffer goes in, not its unused tail.
    record.append(stream, 0, streamSize);
    return record;
}

std::optional<std::string> WriteBase(const BaseContent& content) {
    std::vector<std::string> header = content.HeaderLines;
    const std::string countLine = "Count=" + std::to_string(content.Items.size());
    // substr keeps a line shorter than six characters whole, so such a line never matches.
    auto isCount = [](const std::string& line) { return AsciiLower(line.substr(0, 6)) == "count="; };
    const auto existing = std::find_if(header.begin(), header.end(), isCount);
    if (existing != header.end()) {
        *existing = countLine;
    } else {
        header.push_back(countLine);
    }
    return BuildRecord(JoinLines(header), JoinLines(content.Items));
}

}  // namespace tarvik
