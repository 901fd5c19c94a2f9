// The entry of the book writers' module (book_writers.h).
#include <new>
#include <type_traits>
#include <utility>

#include "books/book_writers.h"
#include "books/epub_writing.h"
#include "books/fb2_writing.h"
#include "books/fortune_writing.h"

// Picks the writer for format and fills written; only the fortune writer fills Index and
// KeptWhole.
extern "C" __attribute__((visibility("default"))) bool tarvik_write_book(
    const tarvik::Book& book, tarvik::BookFormat format, tarvik::WrittenBook& written,
    const tarvik::KeepWriting& keepWriting) noexcept {
    using tarvik::BookFormat;
    // A bad_alloc from any writer ends as false, since the entry is noexcept.
    try {
        switch (format) {
            case BookFormat::Epub:
                written.Bytes = tarvik::WriteEpub(book, keepWriting);
                // WriteEpub returns an empty string when keepWriting stops it, the cover cannot be
                // drawn or the archive fails, so an empty result means failure.
                return !written.Bytes.empty();
            case BookFormat::Fb2:
                written.Bytes = tarvik::WriteFb2(book);
                return true;
            case BookFormat::Fortune: {
                tarvik::FortuneExport fortune = tarvik::WriteFortune(book);
                written.Bytes = std::move(fortune.Text);
                written.Index = std::move(fortune.Index);
                written.KeptWhole = fortune.KeptWhole;
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
    }
    // Reached after a bad_alloc, or for a format value outside the three cases.
    return false;
}

// The module's entry has the type the programs look it up by.
static_assert(std::is_same_v<decltype(tarvik_write_book), tarvik::WriteBookEntry>);
