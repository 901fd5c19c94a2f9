/*
 * Draws the book's cover on a cairo image surface and encodes it as a PNG with libpng's simplified
 * API. DrawCover paints the paper, the yellow band and the frame first. It then adds the author
 * line, the program's face read from an in-memory PNG, the title fitted by FitTitle and WrapWords,
 * and the count of texts. Finally it hands the surface to EncodePng. Every size and position is a
 * fixed pixel value on the 600 × 900 canvas.
 */
#include "books/cover_drawing.h"

#include <cairo.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "books/book_metadata.h"
#include "books/program_face.h"

namespace tarvik {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 900;
constexpr double kMargin = 50;
constexpr const char* kFont = "DejaVu Sans";
// FitTitle keeps at most this many title lines.
constexpr std::size_t kMaxTitleLines = 5;

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// Reads a PNG held in memory.
struct MemoryReader {
    std::string_view Bytes;

    // cairo asks for exactly length bytes on each call, so fewer bytes left means the PNG is cut
    // short.
    static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
        auto* reader = static_cast<MemoryReader*>(closure);
        if (reader->Bytes.size() < length) return CAIRO_STATUS_READ_ERROR;
        reader->Bytes.copy(reinterpret_cast<char*>(data), length);
        reader->Bytes.remove_prefix(length);
        return CAIRO_STATUS_SUCCESS;
    }
};

// The picture of an image surface as a PNG, written for speed: a cover's flat areas need no
// filter, and deflate's quick levels shrink them nearly as well as its slow ones.
std::string EncodePng(cairo_surface_t* surface) {
    // RGB24 keeps each pixel as a native-endian 32-bit word with the top byte unused. libpng wants
    // packed R, G and B bytes, which come to 1,620,000 bytes for 600 × 900.
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> rgb(std::size_t{kWidth} * kHeight * 3);
    unsigned char* out = rgb.data();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t pixel = 0;  // 0xXXRRGGBB in the machine's order
            // Rows are stride bytes apart, which may be more than 4 × width; memcpy reads the word
            // without assuming alignment.
            std::memcpy(&pixel, pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, sizeof pixel);
            *out++ = static_cast<unsigned char>(pixel >> 16);
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    // The macro gives an upper bound; the write lowers size to the real length, and resize trims
    // the buffer to it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string png(size, '\0');
    // A row stride of 0 lets libpng derive it from the width and the format.
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    png.resize(size);
    return png;
}

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance, the distance the pen moves, is what both wrapping and centring measure.
    return extents.x_advance;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t space = text.find_first_of(" \t\n", start);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        // Runs of separators give empty spans, which are skipped.
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The words in lines no wider than width at the context's font; a word wider than that stands
// alone on its line.
std::vector<std::string> WrapWords(cairo_t* cr, const std::vector<std::string>& words, double width) {
    std::vector<std::string> lines;
    for (const std::string& word : words) {
        // Wrapping is greedy: a word joins the last line while the joined line fits, and otherwise
        // starts a new line.
        if (!lines.empty() && TextWidth(cr, lines.back() + " " + word) <= width) {
            lines.back() += " " + word;
        } else {
            lines.push_back(word);
        }
    }
    return lines;
}

// The title in the largest size of a few that fits it in kMaxTitleLines lines; at the smallest
// the lines beyond end in "…".
std::vector<std::string> FitTitle(cairo_t* cr, const std::string& title, double width) {
    const std::vector<std::string> words = Words(title);
    std::vector<std::string> lines;
    for (const double size : {56.0, 46.0, 38.0, 32.0, 26.0}) {
        cairo_set_font_size(cr, size);
        lines = WrapWords(cr, words, width);
        bool fits = lines.size() <= kMaxTitleLines;
        // A single word wider than width makes a size fail even when the title fits in five lines.
        for (const std::string& line : lines) fits = fits && TextWidth(cr, line) <= width;
        if (fits) return lines;
    }
    // Only the line count is cut here, so seven lines become five with " …" after the fifth; at
    // size 26 a word wider than width stays as it is.
    if (lines.size() > kMaxTitleLines) {
        lines.resize(kMaxTitleLines);
        lines.back() += " \u2026";
    }
    return lines;
}

void ShowCentred(cairo_t* cr, const std::string& text, double baseline) {
    cairo_move_to(cr, (kWidth - TextWidth(cr, text)) / 2, baseline);
    cairo_show_text(cr, text.c_str());
}

void SetColour(cairo_t* cr, int red, int green, int blue) {
    cairo_set_source_rgb(cr, red / 255.0, green / 255.0, blue / 255.0);
}

void DrawFace(cairo_t* cr, double top, double size) {
    MemoryReader reader{ProgramFacePng()};
    const Surface face(cairo_image_surface_create_from_png_stream(MemoryReader::Read, &reader));
    // An unreadable face leaves the cover without it rather than failing the whole cover.
    if (cairo_surface_status(face.get()) != CAIRO_STATUS_SUCCESS) return;
    // For example, a face 480 pixels wide drawn at size 240 gets a scale of 0.5.
    const double scale = size / cairo_image_surface_get_width(face.get());
    // save and restore keep the translation, scale and source from reaching later drawing.
    cairo_save(cr);
    cairo_translate(cr, (kWidth - size) / 2, top);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, face.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

std::string DrawCover(const Book& book) {
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
    const Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // cairo_create on a failed surface returns a context in an error state, so this one check
    // covers both.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};

    // Paper, with a band of the program's yellow at the top and a frame of its ink.
    SetColour(cr, 250, 245, 225);
    cairo_paint(cr);
    SetColour(cr, 255, 212, 0);
    cairo_rectangle(cr, 0, 0, kWidth, 360);
    cairo_fill(cr);
    SetColour(cr, 58, 40, 0);
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 18, 18, kWidth - 36, kHeight - 36);
    cairo_stroke(cr);

    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 26);
    // The author is set at size 26 on baseline 80, inside the band.
    ShowCentred(cr, BookAuthor(book), 80);
    DrawFace(cr, 110, 240);

    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const std::vector<std::string> title = FitTitle(cr, BookTitle(book), kWidth - 2 * kMargin);
    cairo_font_extents_t font;
    // FitTitle leaves the size it chose set, so these extents match the title's lines.
    cairo_font_extents(cr, &font);
    const double lineHeight = font.height;
    // Centres the block on baseline 560: three lines of height 60 sit at 500, 560 and 620.
    double baseline = 560 - lineHeight * static_cast<double>(title.size() - 1) / 2;
    for (const std::string& line : title) {
        ShowCentred(cr, line, baseline);
        baseline += lineHeight;
    }

    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 30);
    SetColour(cr, 120, 90, 30);
    ShowCentred(cr, TextCount(BookItemCount(book)), 820);

    // The surface is flushed because EncodePng reads the pixel data directly.
    cairo_surface_flush(surface.get());
    // The context's status records any drawing error since the first check.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};
    return EncodePng(surface.get());
}

}  // namespace tarvik
