#include "base/base_adding.h"

#include <optional>
#include <system_error>

#include "base/base_file.h"
#include "base/catalogue.h"
#include "base/item_loading.h"
#include "files/file_error.h"
#include "files/file_writing.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {

AddedBase AddBaseFile(const std::filesystem::path& file, const std::filesystem::path& folder) {
    AddedBase added;
    const BaseCatalogue catalogue = CatalogueFromFile(file);
    if (catalogue.Bases.empty() || !IsSafeBaseId(catalogue.Bases[0].Id) || !LoadBaseItems(catalogue, 0))
        return added;
    added.Id = catalogue.Bases[0].Id;

    added.Result = AddedBase::NotCopied;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return added;
    // A file the folder already holds for this id, whatever the case of its name, is the one
    // replaced, so that the id keeps one file.
    const std::filesystem::path target =
        FindBaseFile(folder, added.Id).value_or(folder / (Utf16ToUtf8(DecodeBaseText(added.Id)) + ".trv"));
    // The writer renames a whole copy over the target, so the folder never lists half a base.
    try {
        CopyIntoFile({target}, file);
    } catch (const FileError&) {
        return added;
    }
    added.Result = AddedBase::Added;
    added.Copy = target;
    return added;
}

}  // namespace tarvik
