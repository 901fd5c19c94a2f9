#include "base/catalogue.h"

#include <optional>
#include <system_error>

#include "base/base_file.h"
#include "base/file_reader.h"
#include "base/header.h"
#include "base/image_end.h"
#include "base/record.h"

namespace tarvik {
namespace {

void Append(BaseCatalogue& catalogue, RecordHeader&& record) {
    TOneBase base;
    base.Id = HeaderValue(record.HeaderText, "id");
    base.Name = HeaderValue(record.HeaderText, "Name");
    base.RecordOffset = record.RecordOffset;
    base.RecordSize = record.RecordSize;
    base.UnpackedSize = record.UnpackedSize;
    base.HeaderSize = record.HeaderSize;
    base.HeaderText = std::move(record.HeaderText);
    catalogue.Bases.push_back(std::move(base));
}

// Only the first record of a base file counts; anything after it is ignored.
void AppendFirstRecord(BaseCatalogue& catalogue, const std::filesystem::path& path) {
    FileReader file(path);
    if (std::optional<RecordHeader> record = ReadRecordHeader(file)) Append(catalogue, std::move(*record));
}

}  // namespace

BaseCatalogue BuildCatalogue(const std::filesystem::path& exe) {
    const std::int32_t imageEnd = FindImageEnd(exe);
    FileReader file(exe);
    if (file.Size() > std::int64_t{imageEnd} + kMinAppendedBytes) {
        BaseCatalogue catalogue;
        catalogue.Source = BaseSource::OwnFile;
        catalogue.SourcePath = exe;
        for (RecordHeader& record : WalkChain(file, FindChainStart(file, imageEnd))) {
            Append(catalogue, std::move(record));
        }
        return catalogue;
    }
    return CatalogueFromFolder(exe.has_parent_path() ? exe.parent_path() : std::filesystem::path("."));
}

BaseCatalogue CatalogueFromFolder(const std::filesystem::path& folder) {
    BaseCatalogue catalogue;
    catalogue.Source = BaseSource::Folder;
    catalogue.SourcePath = folder;
    for (const std::filesystem::path& path : ListBaseFiles(folder)) AppendFirstRecord(catalogue, path);
    return catalogue;
}

BaseCatalogue CatalogueFromFile(const std::filesystem::path& file) {
    BaseCatalogue catalogue;
    catalogue.Source = BaseSource::SingleFile;
    catalogue.SourcePath = file;
    AppendFirstRecord(catalogue, file);
    return catalogue;
}

}  // namespace tarvik
