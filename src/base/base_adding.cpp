#include "base/base_adding.h"

#include <system_error>

#include "base/base_file.h"
#include "base/file_reader.h"
#include "base/item_loading.h"
#include "files/file_error.h"
#include "files/file_writing.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {

BaseOffer ReadBaseOffer(const std::filesystem::path& file, const std::filesystem::path& folder) {
    BaseOffer offer;
    const BaseCatalogue catalogue = CatalogueFromFile(file);
    if (catalogue.Bases.empty()) return offer;
    offer.Entry = catalogue.Bases[0];
    offer.Id = offer.Entry.Id;
    offer.Name = DecodeBaseText(offer.Entry.Name);
    if (!IsSafeBaseId(offer.Id)) {
        offer.Result = BaseOffer::UnusableId;
        return offer;
    }
    if (!LoadBaseItems(catalogue, 0)) return offer;
    offer.Result = BaseOffer::Loads;
    offer.Replaces = FindBaseFile(folder, offer.Id);
    return offer;
}

AddedBase AddBaseFile(const BaseOffer& offer, const std::filesystem::path& folder) {
    AddedBase added;
    added.Id = offer.Id;
    if (offer.Result == BaseOffer::UnusableId) added.Result = AddedBase::UnusableId;
    if (offer.Result != BaseOffer::Loads) return added;

    added.Result = AddedBase::NotCopied;
    // A record may be followed by anything; only the record is the base.
    const std::optional<std::string> record =
        FileReader(offer.Entry.SourcePath).ReadAt(offer.Entry.RecordOffset, offer.Entry.RecordSize);
    if (!record) return added;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return added;
    // The file the folder holds for this id is the one replaced, so that the id keeps one file.
    const std::filesystem::path target =
        offer.Replaces.value_or(folder / (Utf16ToUtf8(DecodeBaseText(offer.Id)) + ".trv"));
    // The writer renames a whole copy over the target, so the folder never lists half a base.
    try {
        WriteFile({target}, *record);
    } catch (const FileError&) {
        return added;
    }
    added.Result = AddedBase::Added;
    added.Copy = target;
    return added;
}

AddedBase AddBaseFile(const std::filesystem::path& file, const std::filesystem::path& folder) {
    return AddBaseFile(ReadBaseOffer(file, folder), folder);
}

}  // namespace tarvik
