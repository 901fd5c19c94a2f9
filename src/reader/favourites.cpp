/*
 * Reads, writes and holds the user's favourites file, one UTF-8 line per favourite with base id,
 * tab and item, converted from and to code page 1251. Favourites reads the file lazily, on its
 * first question, through Load. Lines that parse to no favourite are kept in foreign_. Each Toggle
 * writes the whole changed list plus those lines back, and replaces its list only after the write
 * succeeds.
 */
#include "reader/favourites.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <new>
#include <system_error>

#include "base/base_folders.h"
#include "files/file_error.h"
#include "files/file_reading.h"
#include "files/file_writing.h"
#include "text/cp1251.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// CR and LF end a line of the file, and a zero byte ends the items text it is read into.
bool BreaksLine(std::string_view text) {
    // The length 3 is given so that the zero byte is part of the set rather than ending the
    // literal.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code error;
    // The folder is made for a first favourite. Its error is ignored, and only the write's outcome
    // decides the result.
    std::filesystem::create_directories(file.parent_path(), error);
    try {
        WriteFile({file}, bytes);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

std::string FormatFavourites(const std::vector<Favourite>& favourites) {
    std::string text;
    for (const Favourite& favourite : favourites) {
        // Toggle adds only favourites that CanKeep allows, so each line splits back at its first
        // tab into the same two parts.
        text += Cp1251ToUtf8(favourite.BaseId);
        text += '\t';
        text += Cp1251ToUtf8(favourite.Item);
        text += '\n';
    }
    return text;
}

std::vector<Favourite> ParseFavourites(std::string_view text, std::vector<std::string>* rejected) {
    std::vector<Favourite> favourites;
    ForEachTextLine(text, [&](std::string_view line, std::size_t) {
        if (line.empty()) return;
        // The first tab splits the line, so an item may hold tabs but an id cannot. A line without
        // a tab gets no item and is rejected.
        const std::size_t tab = line.find('\t');
        const auto id = Utf8ToUtf16(line.substr(0, tab));
        const auto item = tab == std::string_view::npos ? std::nullopt : Utf8ToUtf16(line.substr(tab + 1));
        // A part that is not UTF-8, or holds a character code page 1251 lacks, yields nothing and
        // rejects the line.
        std::optional<std::string> idBytes = id ? EncodeCp1251(*id) : std::nullopt;
        std::optional<std::string> itemBytes = item ? EncodeCp1251(*item) : std::nullopt;
        // An item holding CR, LF or a zero byte is rejected too, since it could not be kept in the
        // items text.
        if (!idBytes || !itemBytes || BreaksLine(*itemBytes)) {
            // The line goes to rejected as it stands, so that a later write can put it back
            // unchanged.
            if (rejected) rejected->emplace_back(line);
            return;
        }
        favourites.push_back({std::move(*idBytes), std::move(*itemBytes)});
    });
    return favourites;
}

bool CanKeep(const Favourite& favourite) {
    return !BreaksLine(favourite.BaseId) && !BreaksLine(favourite.Item) &&
           favourite.BaseId.find('\t') == std::string::npos;
}

std::filesystem::path FavouritesPath() {
    const std::optional<std::filesystem::path> folder = UserDataFolder();
    return folder ? *folder / "favourites.txt" : std::filesystem::path();
}

const std::vector<Favourite>& Favourites::List() const {
    Load();
    return list_;
}

bool Favourites::Contains(const Favourite& favourite) const {
    Load();
    return std::find(list_.begin(), list_.end(), favourite) != list_.end();
}

const std::string& Favourites::LoadError() const {
    Load();
    return loadError_;
}

bool Favourites::Toggle(const Favourite& favourite) {
    Load();
    // A file that could not be read would lose what it holds if written over.
    if (file_.empty() || !loadError_.empty() || !CanKeep(favourite)) return false;
    // Changes go to a copy, so a failed write leaves list_ as it was.
    std::vector<Favourite> changed = list_;
    const auto it = std::find(changed.begin(), changed.end(), favourite);
    if (it == changed.end()) {
        changed.push_back(favourite);
    } else {
        changed.erase(it);
    }
    std::string text = FormatFavourites(changed);
    // Unparsed lines follow the favourites, so they survive every rewrite but move to the end of
    // the file.
    for (const std::string& line : foreign_) text += line + '\n';
    if (!WriteWhole(file_, text)) return false;
    list_ = std::move(changed);
    return true;
}

std::string Favourites::ChangedOn() const {
    struct stat status {};
    // Uses the file's modification time. The date is empty when the file cannot be examined, for
    // example before the first favourite is kept.
    if (stat(file_.c_str(), &status) != 0) return {};
    struct tm local {};
    localtime_r(&status.st_mtime, &local);
    char date[16];
    // "dd.mm.yyyy" takes eleven bytes with its terminator, within the sixteen given.
    std::strftime(date, sizeof date, "%d.%m.%Y", &local);
    return date;
}

void Favourites::Load() const {
    if (loaded_) return;
    // loaded_ is set first, so a failed read is never retried and its error stays for the object's
    // life.
    loaded_ = true;
    if (file_.empty()) return;
    struct stat status {};
    // A missing file just means no favourites yet. Any other stat failure still goes on to the
    // read.
    if (stat(file_.c_str(), &status) != 0 && errno == ENOENT) return;
    try {
        list_ = ParseFavourites(ReadWholeFile(file_, kMaxFavouritesFileBytes, ReadableKind::RegularFile),
                                &foreign_);
    } catch (const FileError& error) {
        // A read error leaves list_ empty and loadError_ set, which also stops Toggle from writing
        // over the file.
        loadError_ = error.what();
    } catch (const std::bad_alloc&) {
        loadError_ = "cannot read " + file_.string() + ": memory is short";
    }
}

}  // namespace tarvik
