#pragma once

#include <filesystem>
#include <string>

namespace tarvik {

// What adding a base file to a folder came to.
struct AddedBase {
    enum Outcome {
        Added,
        DoesNotLoad,  // no record, an id that cannot name a file, or items that do not load
        NotCopied,    // the folder or the copy could not be written
    };
    Outcome Result = DoesNotLoad;
    std::string Id;              // the base's id, code page 1251, once the file loads
    std::filesystem::path Copy;  // where it went, when added
};

// Copies the base file into folder (made when missing) under the name ID.trv, after checking
// that its first record loads, items included. An existing file of that id in folder is
// replaced; a refused file leaves folder as it was.
AddedBase AddBaseFile(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace tarvik
