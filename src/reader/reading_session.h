#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/catalogue.h"
#include "reader/catalogue_search.h"
#include "reader/favourites.h"
#include "reader/program_state.h"
#include "reader/reader.h"

namespace tarvik {

class SettingsStore;

// Whether the item a reader shows can be a favourite, and whether it is one.
struct FavouriteMark {
    bool Possible = false;  // an item is shown, and the favourites file can hold it
    bool Kept = false;
};

// What a search through every base found, and how its lines are shown.
struct EveryBaseHits : CatalogueHits {
    bool Stars = false;  // the filter mode the next reader loads is stars, as the lines show
};

// The reading of one run, as the windows ask for it: the catalogue, opening a base or the
// favourites in a reader and closing it, the favourites, reading on, and the search through
// every base. The windows only call it; every decision is made here.
class ReadingSession final {
public:
    // program, settings and favourites must outlive the session.
    ReadingSession(ProgramState& program, SettingsStore& settings, Favourites& favourites);
    ReadingSession(const ReadingSession&) = delete;
    ReadingSession& operator=(const ReadingSession&) = delete;

    ProgramState& Program() { return program_; }
    const BaseCatalogue& Catalogue() const { return catalogue_; }
    // Replaces the catalogue.
    void SetCatalogue(BaseCatalogue catalogue);
    // The name of catalogue entry index as the list shows it.
    std::u16string BaseName(int index) const;

    // Catalogue entry index in a new reader, in a fresh order or, with reading on, in the order
    // and at the place its last reader closed on; nothing when its items cannot be loaded.
    std::unique_ptr<Reader> Open(int index, ReaderServices services);
    // The same, standing on the stored item when the reader opens.
    std::unique_ptr<Reader> OpenAt(int index, std::int32_t item, ReaderServices services);
    // The favourites in the order added, each with the options of its own base.
    std::unique_ptr<Reader> OpenFavourites(ReaderServices services);
    // Readies a reader as its window is first shown: the settings read (the text size sent to
    // its view) and its base's display flags set. The window then shows its opening page.
    void Begin(Reader& reader);
    // What a reader's closing keeps: the settings and, with reading on, the place it shows.
    void Close(const Reader& reader);

    // Whether the reader's menu offers the coarse-language filter: its base is "obscene".
    static bool OffersFilter(const Reader& reader);
    // Sets the text size, 0 smallest to 4 largest, and sends it to the reader's view.
    void SetFontSize(std::int32_t level, HtmlView& view);
    void SetFilterMode(AntiMatMode mode) { program_.Settings.AntiMat = mode; }

    FavouriteMark MarkOf(const Reader& reader) const;
    // Adds the item shown to the favourites, or removes it; false, with nothing changed, when
    // the favourites file cannot be written.
    bool ToggleFavourite(const Reader& reader);
    bool HasFavourites() const { return !favourites_.List().empty(); }
    // Why the favourites file could not be read; empty when it could.
    const std::string& FavouritesError() const { return favourites_.LoadError(); }

    bool ReadsOn() const;
    void SetReadsOn(bool on);

    // The items of every base that hold what was typed in the search dialog, each base loaded
    // and let go in turn (FindInEveryBase); nothing when progress stops it. It may run on a
    // thread of its own while the catalogue stays as it is and nothing else reads the settings;
    // memory short for the hits throws std::bad_alloc.
    std::optional<EveryBaseHits> SearchEveryBase(std::u16string_view typed,
                                                 const SearchProgress& progress = {});
    // The name a book of catalogue entry index is offered under: its id, then ".epub";
    // kFavouritesBook names the favourites' book.
    std::string BookFileName(int index) const;
    // Writes catalogue entry index, or the favourites for kFavouritesBook, as an EPUB book to
    // file, its words as the next reader shows them (starred in stars mode). False, and why in
    // error, when the base fails to load, memory is short or the file cannot be written.
    bool SaveBook(int index, const std::filesystem::path& file, std::string& error);
    static constexpr int kFavouritesBook = -1;

private:
    // Loads catalogue entry index into state as Open does, and says in origin how.
    bool Load(int index, ReaderState& state, ReadingOrigin& origin);
    std::optional<Favourite> ShownFavourite(const Reader& reader) const;
    // Whether the next reader stars coarse words: the stored mode it will load, else the run's.
    bool NextReaderStars() const;

    ProgramState& program_;
    SettingsStore& settings_;
    Favourites& favourites_;
    BaseCatalogue catalogue_;
};

}  // namespace tarvik
