/*
 * Joins the catalogue, the settings store and the favourites to reader windows. It opens a Reader
 * on one base, on a stored item of it, or on the favourites; applies stored settings when a reader
 * begins; and saves them, with the read-on place, when it closes. It also marks and toggles the
 * shown item as a favourite, searches every base, and saves a base or the favourites as an EPUB
 * book. Openings index catalogue_.Bases, so SetCatalogue comes before them.
 */
#include "reader/reading_session.h"

#include <system_error>

#include "base/header.h"
#include "base/item_loading.h"
#include "files/file_error.h"
#include "files/file_writing.h"
#include "reader/base_files.h"
#include "reader/book_export.h"
#include "reader/favourites_reading.h"
#include "reader/freed_memory.h"
#include "reader/page_renderer.h"
#include "reader/platform.h"
#include "reader/read_on.h"
#include "reader/reader_settings.h"
#include "text/cp1251.h"

namespace tarvik {

ReadingSession::ReadingSession(ProgramState& program, SettingsStore& settings, Favourites& favourites)
    : program_(program), settings_(settings), favourites_(favourites) {}

void ReadingSession::SetCatalogue(BaseCatalogue catalogue) { catalogue_ = std::move(catalogue); }

std::u16string ReadingSession::BaseName(int index) const {
    return DecodeBaseText(catalogue_.Bases[index].Name);
}

// Without read-on, origin stays empty and the base opens with the program's shared random. With
// it, the opening's own seed and any kept position go into origin, so that Close can keep the
// place.
bool ReadingSession::Load(int index, ReaderState& state, ReadingOrigin& origin) {
    if (!ReadsOn()) return OpenBase(catalogue_, index, program_.Random, state);
    const ReadOnOpening opening = OpenBaseReadOn(catalogue_, index, settings_, program_.Random, state);
    origin.ReadOnSeed = opening.Seed;
    origin.FirstPosition = opening.KeptPosition;
    return opening.Loaded;
}

std::unique_ptr<Reader> ReadingSession::Open(int index, ReaderServices services) {
    ReaderState state;
    ReadingOrigin origin;
    if (!Load(index, state, origin)) return nullptr;
    return std::make_unique<Reader>(program_, catalogue_, std::move(state), services, std::move(origin));
}

std::unique_ptr<Reader> ReadingSession::OpenAt(int index, std::int32_t item, ReaderServices services) {
    ReaderState state;
    ReadingOrigin origin;
    if (!Load(index, state, origin)) return nullptr;
    // A stored item found in the reading order overrides any kept read-on position; when
    // PositionOf gives -1, the opening stays as Load left it.
    if (const std::int32_t position = PositionOf(state, item); position >= 0) origin.FirstPosition = position;
    return std::make_unique<Reader>(program_, catalogue_, std::move(state), services, std::move(origin));
}

std::unique_ptr<Reader> ReadingSession::OpenFavourites(ReaderServices services) {
    FavouritesReading reading = ReadFavourites(favourites_.List(), catalogue_, favourites_.ChangedOn());
    ReadingOrigin origin;
    // A non-empty ItemBaseIds marks the reading as favourites: BaseIdOf then answers per item, and
    // Close keeps no read-on place.
    origin.ItemBaseIds = std::move(reading.BaseIds);
    return std::make_unique<Reader>(
        program_, std::move(reading.State),
        GatheredHeaders{std::move(reading.PageHeader), std::move(reading.ItemHeaders)}, services,
        std::move(origin));
}

void ReadingSession::Begin(Reader& reader) {
    // The settings are reread at each begin, overwriting program_.Settings, which every window
    // shares; the display flags then follow this reading's header.
    LoadReaderSettings(program_.Settings, settings_, reader.View());
    SetDisplayFlags(program_, reader.HeaderText());
}

void ReadingSession::Close(const Reader& reader) {
    SaveReaderSettings(program_.Settings, settings_);
    const ReadingOrigin& origin = reader.Origin();
    // Only a one-base reading opened with read-on keeps a place; any other reading saves just the
    // settings.
    if (!origin.ReadOnSeed || !origin.ItemBaseIds.empty()) return;
    const std::optional<ReadOnPlace> place =
        ReadOnPlaceOf(reader.State(), *origin.ReadOnSeed, reader.ShownItem());
    // When ReadOnPlaceOf gives none, such as on the description page, nothing is written and the
    // place kept earlier stays.
    if (place) SaveReadOnPlace(settings_, catalogue_.Bases[reader.State().BaseIndex].Id, *place);
}

bool ReadingSession::OffersFilter(const Reader& reader) { return HasOption(reader.HeaderText(), "obscene"); }

void ReadingSession::SetFontSize(std::int32_t level, HtmlView& view) {
    program_.Settings.FontSize = level;
    view.SetZoomLevel(level);
}

// The item shown as a favourite; none on the description page.
std::optional<Favourite> ReadingSession::ShownFavourite(const Reader& reader) const {
    const std::int32_t shown = reader.ShownItem();
    // shown stays -1 until an item has been shown, by moving or by a search.
    if (shown < 0) return std::nullopt;
    const auto at = static_cast<std::size_t>(shown);
    return Favourite{reader.BaseIdOf(at), std::string(reader.State().ItemList[at])};
}

FavouriteMark ReadingSession::MarkOf(const Reader& reader) const {
    const std::optional<Favourite> shown = ShownFavourite(reader);
    // With no item shown, the mark is the default one.
    if (!shown) return {};
    return {CanKeep(*shown), favourites_.Contains(*shown)};
}

bool ReadingSession::ToggleFavourite(const Reader& reader) {
    const std::optional<Favourite> shown = ShownFavourite(reader);
    // Answers true when no item is shown; otherwise it returns the result of Toggle.
    return !shown || favourites_.Toggle(*shown);
}

bool ReadingSession::ReadsOn() const { return ReadOnEnabled(settings_); }

void ReadingSession::SetReadsOn(bool on) { SetReadOn(settings_, on); }

std::optional<EveryBaseHits> ReadingSession::SearchEveryBase(std::u16string_view typed,
                                                             const SearchProgress& progress) {
    EveryBaseHits found;
    // The stars mode is fixed before searching, so the hits match the filter the next reader will
    // open with.
    found.Stars = NextReaderStars();
    std::optional<CatalogueHits> hits =
        FindInEveryBase(catalogue_, SearchPattern(typed), found.Stars, progress);
    // The bases searched are gone by now.
    ReturnFreedMemory();
    // When FindInEveryBase gives no hits, none is returned, after the memory has been returned all
    // the same.
    if (!hits) return std::nullopt;
    // Assigns only the CatalogueHits part of found, keeping the Stars set above.
    static_cast<CatalogueHits&>(found) = std::move(*hits);
    return found;
}

bool ReadingSession::NextReaderStars() const {
    const StoredValue antiMat = settings_.Read("AntiMat");
    // The stored AntiMat entry, which the next reader's LoadReaderSettings will read, decides the
    // mode: stars only when its Number is 1. When the entry is absent, the current setting
    // decides.
    return antiMat.State == StoredValue::Kind::Absent ? program_.Settings.AntiMat == AntiMatMode::Stars
                                                      : antiMat.Number == 1;
}

std::string ReadingSession::BookFileName(int index) const {
    // The book of kFavouritesBook has a fixed name; a base's book is named by its id, converted
    // from CP1251 to UTF-8.
    return index == kFavouritesBook ? "favourites.epub" : Cp1251ToUtf8(catalogue_.Bases[index].Id) + ".epub";
}

namespace {

// Whether file is already one of files.
bool IsOneOf(const std::filesystem::path& file, const std::vector<std::filesystem::path>& files) {
    // With the error_code form, a path that cannot be compared, such as one not yet made, counts
    // as a different file instead of throwing.
    std::error_code error;
    for (const std::filesystem::path& one : files)
        if (std::filesystem::equivalent(file, one, error)) return true;
    return false;
}

}  // namespace

SavedBook ReadingSession::SaveBook(int index, const std::filesystem::path& file, std::string& error,
                                   const BookProgress& progress) {
    // The target file is made with mode 0666, and the catalogue's files are listed as its inputs.
    WriteTarget target(file, 0666, CatalogueFiles(catalogue_));
    target.RegularFileOnly = true;
    // A base file of the catalogue is refused before anything is built.
    if (IsOneOf(file, target.Inputs)) {
        error = "it is a base file of the catalogue";
        return SavedBook::Refused;
    }
    // The favourites file joins the inputs only when there is one; a second check gives it its own
    // message.
    if (!favourites_.File().empty()) target.Inputs.push_back(favourites_.File());
    if (IsOneOf(file, target.Inputs)) {
        error = "it is the favourites file";
        return SavedBook::Refused;
    }
    bool stopped = false;
    // going wraps the caller's progress. stopped records that the caller asked to stop, and an
    // empty progress never stops, so that an ending caused by the stop is reported as Stopped
    // rather than Failed.
    const BookProgress going = [&](std::size_t done) {
        stopped = progress && !progress(done);
        return !stopped;
    };
    const BookFilter filter = NextReaderStars() ? BookFilter::Stars : BookFilter::None;
    BookFailure failure;
    const std::optional<Book> book =
        index == kFavouritesBook
            ? BookOfFavourites(favourites_.List(), catalogue_, favourites_.ChangedOn(), filter, going)
            : BookOfBases(catalogue_, {index}, filter, &failure, going);
    // A stop takes precedence over a missing book.
    if (stopped) return SavedBook::Stopped;
    if (!book) {
        // Only BookOfBases fills failure. For the favourites, or whenever BaseIndex is below zero,
        // a missing book is reported as short memory.
        error = failure.BaseIndex >= 0 ? "the base does not load" : "memory is short";
        return SavedBook::Failed;
    }
    // The writer asks between its items and files too, and once more before the file is made:
    // the last moment a cancel leaves nothing behind.
    const std::size_t built = book->Parts.front().Items.size();
    const std::optional<WrittenBook> written =
        WriteBook(*book, BookFormat::Epub, error, [&] { return going(built); });
    if (stopped) return SavedBook::Stopped;
    if (!written) return SavedBook::Failed;
    // This is the last ask before the file is written; a stop here leaves no file behind.
    if (!going(built)) return SavedBook::Stopped;
    try {
        // WriteFile reports failure by throwing FileError, whose message becomes error.
        WriteFile(target, written->Bytes);
    } catch (const FileError& failed) {
        error = failed.what();
        return SavedBook::Failed;
    }
    return SavedBook::Saved;
}

}  // namespace tarvik
