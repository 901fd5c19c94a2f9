#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/source_text.h"

namespace tarvik {

// Items gathered from fortune files: UTF-8 text whose items are parted by lines that hold
// only "%".
struct FortuneItems {
    std::vector<std::string> Items;  // code page 1251
    std::size_t Bars = 0;            // "|" turned into "¦"
};

// Adds the items of text, the fortune file name, to into. The lines of an item are joined with
// "|", the reader's line break, so a "|" of the text becomes "¦"; blank lines around an item are
// dropped, an item with nothing left is skipped, a leading byte order mark is no text. Throws
// CliError naming name and the line of a character a base cannot store.
void ReadFortuneItems(std::string_view text, const std::string& name, SourceEncoder& encoder,
                      FortuneItems& into);

// The fortune files that path names: the file itself, or the regular files of a folder in byte
// order of their names, leaving aside hidden files and the index files (".dat") made beside
// fortune files.
std::vector<std::filesystem::path> FortuneFiles(const std::filesystem::path& path);

}  // namespace tarvik
