#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik {

// One base the program can offer: where its record lies and what its header says.
struct TOneBase {
    std::string Id;  // header "id", code page 1251
    std::int32_t RecordOffset = 0;
    std::int32_t RecordSize = 0;
    std::int32_t UnpackedSize = 0;
    std::int32_t HeaderSize = 0;
    std::string HeaderText;
    std::string Name;  // header "name"
};

// Where the records of a catalogue lie.
enum class BaseSource {
    OwnFile,     // a chain appended to the executable SourcePath
    Folder,      // one record per *.trv file of the folder SourcePath, reopened by id
    SingleFile,  // the one base file SourcePath
};

// Every base of one run, in the order read; an entry's position is its BaseIndex.
// Built once, read-only afterwards.
struct BaseCatalogue {
    std::vector<TOneBase> Bases;
    BaseSource Source = BaseSource::Folder;
    std::filesystem::path SourcePath;

    bool BasesInOwnFile() const { return Source == BaseSource::OwnFile; }
    int Count() const { return static_cast<int>(Bases.size()); }
};

// An executable carries bases when more than this many bytes follow its image.
inline constexpr std::int64_t kMinAppendedBytes = 2048;

// The catalogue of the program at exe: the chain appended to it when it carries more than
// 2048 bytes after its image (base files are then not searched, even if the chain is empty),
// else the first record of every *.trv file in its folder.
BaseCatalogue BuildCatalogue(const std::filesystem::path& exe);

// The first record of every *.trv file of folder (extension in any ASCII case, files only),
// in byte order of the names.
BaseCatalogue CatalogueFromFolder(const std::filesystem::path& folder);

// The first record of one base file.
BaseCatalogue CatalogueFromFile(const std::filesystem::path& file);

}  // namespace tarvik
