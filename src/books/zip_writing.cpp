#include "books/zip_writing.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarvik {
namespace {

// libdeflate's level 7 deflates a book's parts in a fifth of zlib's best time, to less than one
// percent more; its levels 8 and 9 take half as long again for nothing smaller.
constexpr int kLevel = 7;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// An entry deflated already. libzip writes the bytes of a source that says it holds deflated
// data as they are, as it copies an entry from one archive to another.
struct Deflated {
    std::string Bytes;
    zip_uint64_t Size = 0;
    zip_uint32_t Crc = 0;
    std::size_t Offset = 0;
    zip_error_t Error{};
};

zip_int64_t ReadDeflated(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* deflated = static_cast<Deflated*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            deflated->Offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length),
                                                            deflated->Bytes.size() - deflated->Offset);
            std::memcpy(data, deflated->Bytes.data() + deflated->Offset, count);
            deflated->Offset += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_ENCRYPTION_METHOD;
            stat->size = deflated->Size;
            stat->comp_size = deflated->Bytes.size();
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->crc = deflated->Crc;
            stat->encryption_method = ZIP_EM_NONE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            // Deflate asks for version 2.0 of the format to extract.
            auto* attributes = static_cast<zip_file_attributes_t*>(data);
            attributes->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED;
            attributes->version_needed = 20;
            return sizeof(zip_file_attributes_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&deflated->Error, data, length);
        case ZIP_SOURCE_FREE:
            delete deflated;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_GET_FILE_ATTRIBUTES,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&deflated->Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

std::unique_ptr<Deflated> Deflate(libdeflate_compressor* compressor, const std::string& bytes) {
    auto deflated = std::make_unique<Deflated>();
    deflated->Bytes.resize(libdeflate_deflate_compress_bound(compressor, bytes.size()));
    const std::size_t size = libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(),
                                                         deflated->Bytes.data(), deflated->Bytes.size());
    if (size == 0) return nullptr;
    deflated->Bytes.resize(size);
    deflated->Bytes.shrink_to_fit();
    deflated->Size = bytes.size();
    deflated->Crc = libdeflate_crc32(0, bytes.data(), bytes.size());
    zip_error_init(&deflated->Error);
    return deflated;
}

// The source of an entry: its bytes as they are when stored, else deflated.
zip_source_t* EntrySource(zip_t* archive, libdeflate_compressor* compressor, const ZipEntry& entry,
                          bool stored) {
    // The entries' bytes outlive the archive, so libzip reads them in place.
    if (stored) return zip_source_buffer(archive, entry.Bytes.data(), entry.Bytes.size(), 0);
    std::unique_ptr<Deflated> deflated = Deflate(compressor, entry.Bytes);
    if (deflated == nullptr) return nullptr;
    zip_source_t* source = zip_source_function(archive, ReadDeflated, deflated.get());
    // The source frees its state from now on.
    if (source != nullptr) deflated.release();
    return source;
}

}  // namespace

std::optional<std::string> ZipArchive(std::vector<ZipEntry> entries, const BookDate& date,
                                      const KeepWriting& keepWriting) {
    const auto dosDate = static_cast<zip_uint16_t>(((date.Year - 1980) << 9) | (date.Month << 5) | date.Day);
    constexpr zip_uint16_t kDosTime = 0;
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (compressor == nullptr) return std::nullopt;
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> source(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (source == nullptr) return std::nullopt;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) return std::nullopt;
    // The archive frees its source when it closes; the bytes are read from it after that.
    zip_source_keep(source.get());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (keepWriting && !keepWriting()) {
            zip_discard(archive);
            return std::nullopt;
        }
        zip_source_t* data = EntrySource(archive, compressor.get(), entries[i], i == 0);
        const zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, entries[i].Name.c_str(), data, 0);
        if (index < 0) {
            if (data != nullptr) zip_source_free(data);
            zip_discard(archive);
            return std::nullopt;
        }
        // A deflated entry's source holds its own bytes: the plain ones are done with.
        if (i > 0) std::string().swap(entries[i].Bytes);
        const auto entry = static_cast<zip_uint64_t>(index);
        if ((i == 0 && zip_set_file_compression(archive, entry, ZIP_CM_STORE, 0) != 0) ||
            zip_file_set_dostime(archive, entry, kDosTime, dosDate, 0) != 0) {
            zip_discard(archive);
            return std::nullopt;
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(source.get()) != 0) return std::nullopt;
    std::string bytes;
    if (zip_source_stat(source.get(), &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
        bytes.resize(stat.size);
        const zip_int64_t read = zip_source_read(source.get(), bytes.data(), stat.size);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) bytes.clear();
    }
    zip_source_close(source.get());
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace tarvik
