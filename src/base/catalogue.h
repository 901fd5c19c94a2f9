#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik {

// Where the record of a catalogue entry lies.
enum class BaseSource {
    OwnFile,     // in a chain appended to the executable SourcePath
    Folder,      // in the *.trv file of the folder SourcePath named after its id
    SingleFile,  // in the one base file SourcePath
};

// One base the program can offer: where its record lies and what its header says.
struct TOneBase {
    std::string Id;  // header "id", code page 1251
    std::int32_t RecordOffset = 0;
    std::int32_t RecordSize = 0;
    std::int32_t UnpackedSize = 0;
    std::int32_t HeaderSize = 0;
    std::string HeaderText;
    std::string Name;  // header "name"
    BaseSource Source = BaseSource::Folder;
    std::filesystem::path SourcePath;
};

// Every base of one run, in the order read; an entry's position is its BaseIndex.
// Built once, read-only afterwards.
struct BaseCatalogue {
    std::vector<TOneBase> Bases;
    // Set when the bases came from the program's own executable, even if its chain held none:
    // base files are then not searched.
    bool OwnFile = false;

    bool BasesInOwnFile() const { return OwnFile; }
    int Count() const { return static_cast<int>(Bases.size()); }
};

// An executable carries bases when more than this many bytes follow its image.
inline constexpr std::int64_t kMinAppendedBytes = 2048;

// The catalogue of the program at exe: the chain appended to it when it carries more than
// 2048 bytes after its image (base files are then not searched, even if the chain is empty),
// else the first record of every *.trv file in its folder, then in each of DataBasesFolders()
// (the user's folder, then the shared ones), each folder in byte order of the names. An entry
// whose id an earlier folder listed is left out; each is reopened from the folder it was
// listed from.
BaseCatalogue BuildCatalogue(const std::filesystem::path& exe);

// The bases of the executable at exe alone: its appended chain, else the base files of its
// folder; no data folder is read.
BaseCatalogue CatalogueOfExecutable(const std::filesystem::path& exe);

// The first record of every *.trv file of folder (extension in any ASCII case, files only),
// in byte order of the names.
BaseCatalogue CatalogueFromFolder(const std::filesystem::path& folder);

// The first record of one base file.
BaseCatalogue CatalogueFromFile(const std::filesystem::path& file);

// Puts the entries of more after those of catalogue, so that BaseIndex counts across both;
// each entry keeps the place its record lies in.
void AppendCatalogue(BaseCatalogue& catalogue, BaseCatalogue&& more);

}  // namespace tarvik
