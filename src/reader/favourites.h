#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// A text the user keeps: the id of the base it came from and the item as that base stores it
// ('|' for its line breaks), both in code page 1251. The text travels with the favourite, so it
// still reads when its base is rebuilt or removed.
struct Favourite {
    std::string BaseId;
    std::string Item;

    bool operator==(const Favourite& other) const { return BaseId == other.BaseId && Item == other.Item; }
};

// The most a favourites file may hold: some thousands of favourites of a few KB each, and far
// below what would take the machine down to read.
inline constexpr std::int64_t kMaxFavouritesFileBytes = std::int64_t{16} << 20;

// The favourites file: UTF-8, one favourite a line, its base id, a tab, then the item text.
std::string FormatFavourites(const std::vector<Favourite>& favourites);

// The favourites of a favourites file, in its order. A line that is no favourite (no tab, not
// UTF-8, a character code page 1251 lacks) goes to rejected, when given, as it stands; an LF
// may end a line with or without a CR before it.
std::vector<Favourite> ParseFavourites(std::string_view text, std::vector<std::string>* rejected = nullptr);

// Whether a favourites file line can hold favourite: neither part breaks the line, the id
// holds no tab.
bool CanKeep(const Favourite& favourite);

// favourites.txt in the user's data folder (UserDataFolder()); empty without one, so that no
// favourite is kept.
std::filesystem::path FavouritesPath();

// The user's favourites in the order added, read from their file at the first question and
// written back whole at every change. A file that cannot be read (not a regular file, larger
// than kMaxFavouritesFileBytes, unreadable) leaves no favourites and is never written over.
class Favourites final {
public:
    explicit Favourites(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& File() const { return file_; }
    const std::vector<Favourite>& List() const;
    // Why the file could not be read, once List() or another question has read it; empty when
    // it was read or is not there yet.
    const std::string& LoadError() const;
    bool Contains(const Favourite& favourite) const;
    // The local date the file last changed, as bases write theirs ("13.12.2026"); empty
    // without a file.
    std::string ChangedOn() const;
    // Adds favourite at the end, or removes it when it is one already, and writes the file.
    // False when the file cannot hold it, could not be read or cannot be written; nothing
    // changes then.
    bool Toggle(const Favourite& favourite);

private:
    void Load() const;

    std::filesystem::path file_;
    mutable bool loaded_ = false;
    mutable std::vector<Favourite> list_;
    // Lines of the file that hold no favourite: kept, at the end, when the file is written again.
    mutable std::vector<std::string> foreign_;
    mutable std::string loadError_;
};

}  // namespace tarvik
