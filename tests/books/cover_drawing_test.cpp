/*
 * Tests DrawCover, which renders a book as a PNG cover. Picture decodes the PNG bytes through
 * cairo's stream reader and gives access to its pixels. The tests check the size, fixed colours at
 * set points, and how many dark pixels fall in the bands where the face, the title and the item
 * count are drawn. A second test checks that the bytes depend only on the book.
 */
#include "books/cover_drawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "book_tools.h"

namespace tarvik {
namespace {

// A PNG decoded by cairo, for its pixels.
class Picture {
public:
    // cairo pulls the bytes through Read, which uses png_ and offset_, so both are set before the
    // call.
    explicit Picture(std::string png) : png_(std::move(png)) {
        surface_ = cairo_image_surface_create_from_png_stream(Read, this);
    }
    ~Picture() { cairo_surface_destroy(surface_); }
    // A copy would destroy the same surface a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface_); }
    int Height() const { return cairo_image_surface_get_height(surface_); }

    // 0xRRGGBB.
    std::uint32_t Pixel(int x, int y) const {
        // Rows are stride bytes apart, which may be more than 4 * width, so the row start uses the
        // stride.
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, 4);
        // cairo keeps each pixel as a native-endian 32-bit word with red, green and blue in the
        // low 24 bits, so the mask drops only the top byte.
        return pixel & 0xFFFFFF;
    }

    // Pixels of a band of rows darker than the paper, as text and drawing are.
    int DarkPixels(int top, int bottom) const {
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 30; x < Width() - 30; ++x) {
                // Only green is compared, and 30 columns at each side are skipped. The yellow band
                // has green 0xD4 = 212 and the paper 0xF5 = 245, both above 128, so neither counts
                // as dark.
                if (((Pixel(x, y) >> 8) & 0xFF) < 128) ++dark;
            }
        }
        return dark;
    }

private:
    static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
        auto* picture = static_cast<Picture*>(closure);
        // Asking for more bytes than remain is a read error. The subtraction cannot underflow,
        // since offset_ only grows by lengths that passed this check.
        if (picture->png_.size() - picture->offset_ < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, picture->png_.data() + picture->offset_, length);
        picture->offset_ += length;
        return CAIRO_STATUS_SUCCESS;
    }

    std::string png_;
    std::size_t offset_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

TEST(DrawCover, DrawsTheFaceTheTitleAndTheCount) {
    const Picture cover(DrawCover(test::PlainBook()));
    ASSERT_TRUE(cover.Ok());
    EXPECT_EQ(cover.Width(), 600);
    EXPECT_EQ(cover.Height(), 900);
    EXPECT_EQ(cover.Pixel(300, 40), 0xFFD400u);   // the yellow band
    EXPECT_EQ(cover.Pixel(300, 700), 0xFAF5E1u);  // paper
    EXPECT_GT(cover.DarkPixels(100, 360), 5000);  // the face's outline and eyes
    EXPECT_GT(cover.DarkPixels(480, 640), 2000);  // the title
    // PlainBook has 3 + 2 = 5 items, which gives this count line.
    EXPECT_GT(cover.DarkPixels(780, 840), 300);   // "5 текстов"

    // A title too long for the lines it has still fits the page, cut short.
    Book wordy = test::PlainBook();
    for (int i = 0; i < 40; ++i) wordy.Title += " очень длинное название";
    const Picture long_(DrawCover(wordy));
    ASSERT_TRUE(long_.Ok());
    // The long title darkens more of this band than the short one, yet rows 760 to 780 stay empty,
    // so the title stops above the count.
    EXPECT_GT(long_.DarkPixels(380, 760), cover.DarkPixels(380, 760));
    EXPECT_EQ(long_.DarkPixels(760, 780), 0);
}

TEST(DrawCover, TheSameBookGivesTheSameBytes) {
    const std::string cover = DrawCover(test::PlainBook());
    ASSERT_FALSE(cover.empty());
    EXPECT_EQ(cover.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(DrawCover(test::PlainBook()), cover);
    Book other = test::PlainBook();
    other.Parts[0].Items.pop_back();
    // Dropping one item changes the drawn count from 5 to 4, so the bytes must differ.
    EXPECT_NE(DrawCover(other), cover);
}

}  // namespace
}  // namespace tarvik
