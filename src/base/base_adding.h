#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/catalogue.h"

namespace tarvik {

// What a base file offered for adding holds, read before anything is copied.
struct BaseOffer {
    enum Outcome {
        Loads,
        DoesNotLoad,  // no record, or items that do not load
        UnusableId,   // the record reads, but its id cannot name a file
    };
    Outcome Result = DoesNotLoad;
    std::string Id;       // the base's id, code page 1251, once the record reads
    std::u16string Name;  // its header "name", as the list shows it
    // The file the folder already holds for this id, which adding would replace.
    std::optional<std::filesystem::path> Replaces;
    TOneBase Entry;  // where the record lies in the file
};

// Reads the first record of the base file, items included, and looks for a file of its id in
// folder, whatever the case of its name.
BaseOffer ReadBaseOffer(const std::filesystem::path& file, const std::filesystem::path& folder);

// What adding a base file to a folder came to.
struct AddedBase {
    enum Outcome {
        Added,
        DoesNotLoad,  // no record, or items that do not load
        UnusableId,   // an id that cannot name a file
        NotCopied,    // the folder or the copy could not be written
    };
    Outcome Result = DoesNotLoad;
    std::string Id;              // the base's id, code page 1251, once the file loads
    std::filesystem::path Copy;  // where it went, when added
};

// Copies the record of offer, and nothing that follows it in its file, into folder (made when
// missing) under the name ID.trv, or over the file offer replaces. A refused offer leaves folder
// as it was.
AddedBase AddBaseFile(const BaseOffer& offer, const std::filesystem::path& folder);

// Reads the base file and adds it, replacing a file of the same id.
AddedBase AddBaseFile(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace tarvik
