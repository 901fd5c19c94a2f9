/*
 * Finds where an executable's own bytes end, so that records appended after it can be found.
 * FindImageEnd tries the PE layout first and falls back to ELF, each returning kNoImageEnd when
 * the file does not fit that layout. FindChainStart then skips the zero padding after that end to
 * reach the first record's magic. Both work through FileReader, whose reads fail rather than run
 * past the file's end, so any short header read ends the attempt.
 */
#include "base/image_end.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/little_endian.h"
#include "base/record.h"

namespace tarvik {
namespace {

constexpr std::int64_t kNoImageEnd = -1;

std::int64_t PeImageEnd(FileReader& file) {
    const std::optional<std::string> dos = file.ReadAt(0, 100);
    // Each failed read or mismatched signature returns kNoImageEnd, letting FindImageEnd go on to
    // the ELF layout.
    if (!dos || Load16(*dos, 0x18) != 0x40) return kNoImageEnd;
    const std::uint32_t peOffset = Load32(*dos, 0x3C);
    const std::optional<std::string> pe = file.ReadAt(peOffset, 56);
    if (!pe || pe->compare(0, 2, "PE") != 0) return kNoImageEnd;

    // Signature and file header take 24 bytes; the optional header's size is in the file header
    // (224 in PE32, 240 in PE32+), and the section table follows it.
    const std::uint16_t sectionCount = Load16(*pe, 6);
    const std::uint16_t optionalHeaderSize = Load16(*pe, 20);
    const std::optional<std::string> sections =
        file.ReadAt(std::int64_t{peOffset} + 24 + optionalHeaderSize, std::int64_t{sectionCount} * 40);
    if (!sections) return kNoImageEnd;

    std::int64_t end = kNoImageEnd;
    // Each section table entry is 40 bytes, with its raw size at 16 and raw offset at 20; a
    // section of 80 bytes at 1024 extends the end to 1104.
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::uint32_t rawSize = Load32(*sections, i * 40 + 16);
        const std::uint32_t rawPointer = Load32(*sections, i * 40 + 20);
        if (rawSize != 0 && rawPointer != 0) end = std::max(end, std::int64_t{rawPointer} + rawSize);
    }
    return end;
}

// One ELF table: count entries of entrySize bytes at offset; visit sees each entry.
template <typename Visit>
bool ForEachElfEntry(FileReader& file, std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize,
                     std::uint64_t& end, Visit&& visit) {
    if (count == 0) return true;
    // An offset beyond the file or a zero entry size fails the whole table, while an empty table
    // succeeds without moving end; on success end covers the table itself.
    if (offset > static_cast<std::uint64_t>(file.Size()) || entrySize == 0) return false;
    const std::optional<std::string> table =
        file.ReadAt(static_cast<std::int64_t>(offset), static_cast<std::int64_t>(count * entrySize));
    if (!table) return false;
    end = std::max(end, offset + count * entrySize);
    for (std::uint64_t i = 0; i < count; ++i) {
        visit(std::string_view(*table).substr(i * entrySize, entrySize));
    }
    return true;
}

std::int64_t ElfImageEnd(FileReader& file) {
    const std::optional<std::string> ident = file.ReadAt(0, 64);
    if (!ident || ident->compare(0, 4,
                                 "\x7F"
                                 "ELF") != 0)
        return kNoImageEnd;
    const bool is64 = (*ident)[4] == 2;
    // Our executables are little-endian; a big-endian file is not one of them.
    if ((!is64 && (*ident)[4] != 1) || (*ident)[5] != 1) return kNoImageEnd;
    const std::string_view header(*ident);

    const std::uint64_t phOffset = is64 ? Load64(header, 0x20) : Load32(header, 0x1C);
    const std::uint64_t shOffset = is64 ? Load64(header, 0x28) : Load32(header, 0x20);
    const std::uint16_t phEntrySize = Load16(header, is64 ? 0x36 : 0x2A);
    const std::uint16_t phCount = Load16(header, is64 ? 0x38 : 0x2C);
    const std::uint16_t shEntrySize = Load16(header, is64 ? 0x3A : 0x2E);
    const std::uint16_t shCount = Load16(header, is64 ? 0x3C : 0x30);
    const std::uint64_t minPhEntry = is64 ? 0x38 : 0x20;
    const std::uint64_t minShEntry = is64 ? 0x40 : 0x28;
    // Entries shorter than the fields the lambdas load would make those loads run past the entry's
    // view, so such a table is refused.
    if ((phCount != 0 && phEntrySize < minPhEntry) || (shCount != 0 && shEntrySize < minShEntry)) {
        return kNoImageEnd;
    }

    // The ELF header itself, 64 or 52 bytes, is always covered.
    std::uint64_t end = is64 ? 64 : 52;
    // Contents that lie past the end of the file mean the headers are damaged.
    const auto fileSize = static_cast<std::uint64_t>(file.Size());
    bool damaged = false;
    auto extend = [&](std::uint64_t offset, std::uint64_t size) {
        if (size == 0) return;
        // Comparing size against fileSize minus offset avoids adding the two, so a huge offset
        // plus size cannot wrap around and pass.
        if (offset > fileSize || size > fileSize - offset)
            damaged = true;
        else
            end = std::max(end, offset + size);
    };
    const bool segmentsRead =
        ForEachElfEntry(file, phOffset, phCount, phEntrySize, end, [&](std::string_view e) {
            extend(is64 ? Load64(e, 0x08) : Load32(e, 0x04), is64 ? Load64(e, 0x20) : Load32(e, 0x10));
        });
    const bool sectionsRead =
        ForEachElfEntry(file, shOffset, shCount, shEntrySize, end, [&](std::string_view e) {
            constexpr std::uint32_t kNoBits = 8;  // a section that takes no room in the file
            if (Load32(e, 0x04) == kNoBits) return;
            extend(is64 ? Load64(e, 0x18) : Load32(e, 0x10), is64 ? Load64(e, 0x20) : Load32(e, 0x14));
        });
    // Any unread table or any entry running past the file makes the whole ELF result kNoImageEnd.
    if (!segmentsRead || !sectionsRead || damaged) return kNoImageEnd;
    return static_cast<std::int64_t>(end);
}

}  // namespace

std::int32_t FindImageEnd(const std::filesystem::path& path) {
    FileReader file(path);
    if (!file.IsOpen()) return -1;
    std::int64_t end = PeImageEnd(file);
    if (end == kNoImageEnd) end = ElfImageEnd(file);
    // An end beyond the int32 range that record offsets use is reported as -1 too.
    if (end > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(end);
}

std::int64_t FindChainStart(FileReader& file, std::int32_t imageEnd) {
    constexpr std::int64_t kMaxPadding = 511;
    if (imageEnd < 0 || imageEnd > file.Size()) return imageEnd;
    // At most 515 bytes are read: up to 511 padding zeros plus the 4 magic bytes.
    const std::optional<std::string> tail =
        file.ReadAt(imageEnd, std::min(kMaxPadding + 4, file.Size() - imageEnd));
    const std::string_view head = tail ? std::string_view(*tail) : std::string_view();
    if (head.substr(0, 4) == kRecordMagic) return imageEnd;
    // With imageEnd 1000 and 200 zero bytes before the magic, the chain starts at 1200; a nonzero
    // byte that is not the magic, or no magic within the window, leaves imageEnd.
    const std::size_t firstByte = head.find_first_not_of('\0');
    if (firstByte != std::string_view::npos && firstByte <= kMaxPadding &&
        head.substr(firstByte, 4) == kRecordMagic) {
        return imageEnd + static_cast<std::int64_t>(firstByte);
    }
    return imageEnd;
}

}  // namespace tarvik
