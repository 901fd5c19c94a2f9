/*
 * Lists the bases a run can offer, each entry holding where its record lies and the header read
 * from it. BuildCatalogue first asks CatalogueOfExecutable, which walks the record chain appended
 * after the executable's image when enough bytes follow it, and otherwise reads the base files
 * beside the executable. Only in that second case are the data folders read too, each folder's
 * entries merged through AppendNewIds so that an id already listed is not added again. Entries are
 * appended in reading order, so an entry's position is fixed once the catalogue is built.
 */
#include "base/catalogue.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "base/base_file.h"
#include "base/base_folders.h"
#include "base/file_reader.h"
#include "base/header.h"
#include "base/image_end.h"
#include "base/record.h"

namespace tarvik {
namespace {

// Copies the record's offset and sizes, then moves the header text in last, after id and Name have
// been looked up in it. The lookup ignores ASCII case, so "Name" also finds a "name=" line.
void Append(BaseCatalogue& catalogue, RecordHeader&& record, BaseSource source,
            const std::filesystem::path& sourcePath) {
    TOneBase base;
    base.Source = source;
    base.SourcePath = sourcePath;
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
void AppendFirstRecord(BaseCatalogue& catalogue, const std::filesystem::path& path, BaseSource source,
                       const std::filesystem::path& sourcePath) {
    FileReader file(path);
    if (std::optional<RecordHeader> record = ReadRecordHeader(file)) {
        Append(catalogue, std::move(*record), source, sourcePath);
    }
}

// Entries of more whose id catalogue already lists are left out: a user's own copy of a base
// stands in for the one installed for everyone.
void AppendNewIds(BaseCatalogue& catalogue, BaseCatalogue&& more) {
    // The set holds only ids listed before this call, so two files of more that share an id both
    // stay. For example, catalogue a,b with more b,c leaves a,b,c.
    std::unordered_set<std::string> listed;
    for (const TOneBase& base : catalogue.Bases) listed.insert(base.Id);
    more.Bases.erase(std::remove_if(more.Bases.begin(), more.Bases.end(),
                                    [&](const TOneBase& base) { return listed.count(base.Id) != 0; }),
                     more.Bases.end());
    AppendCatalogue(catalogue, std::move(more));
}

}  // namespace

BaseCatalogue BuildCatalogue(const std::filesystem::path& exe) {
    BaseCatalogue catalogue = CatalogueOfExecutable(exe);
    if (catalogue.OwnFile) return catalogue;
    for (const std::filesystem::path& folder : DataBasesFolders())
        AppendNewIds(catalogue, CatalogueFromFolder(folder));
    return catalogue;
}

BaseCatalogue CatalogueOfExecutable(const std::filesystem::path& exe) {
    const std::int32_t imageEnd = FindImageEnd(exe);
    FileReader file(exe);
    // A file of 103000 bytes whose image ends at 100000 has 3000 bytes more, above 2048, so its
    // chain is walked.
    if (file.Size() > std::int64_t{imageEnd} + kMinAppendedBytes) {
        BaseCatalogue catalogue;
        catalogue.OwnFile = true;
        for (RecordHeader& record : WalkChain(file, FindChainStart(file, imageEnd))) {
            Append(catalogue, std::move(record), BaseSource::OwnFile, exe);
        }
        return catalogue;
    }
    return CatalogueFromFolder(exe.has_parent_path() ? exe.parent_path() : std::filesystem::path("."));
}

BaseCatalogue CatalogueFromFolder(const std::filesystem::path& folder) {
    BaseCatalogue catalogue;
    for (const std::filesystem::path& path : ListBaseFiles(folder)) {
        AppendFirstRecord(catalogue, path, BaseSource::Folder, folder);
    }
    return catalogue;
}

BaseCatalogue CatalogueFromFile(const std::filesystem::path& file) {
    BaseCatalogue catalogue;
    AppendFirstRecord(catalogue, file, BaseSource::SingleFile, file);
    return catalogue;
}

void AppendCatalogue(BaseCatalogue& catalogue, BaseCatalogue&& more) {
    catalogue.OwnFile = catalogue.OwnFile || more.OwnFile;
    std::move(more.Bases.begin(), more.Bases.end(), std::back_inserter(catalogue.Bases));
}

}  // namespace tarvik
