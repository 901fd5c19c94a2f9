#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kItemsTextSize = 200 * kMegabyte;

// The zlib stream of an items text of textSize bytes, line after line (each with its CR LF) for
// as long as it takes, made a chunk at a time so that the text itself is never held.
std::string RepeatedLinesStream(const std::string& line, std::size_t textSize = kItemsTextSize) {
    std::string chunk;
    while (chunk.size() < kMegabyte) chunk += line + "\r\n";
    z_stream zlib{};
    deflateInit(&zlib, Z_BEST_SPEED);
    std::string stream;
    char out[1 << 16];
    for (std::size_t left = textSize; left > 0;) {
        const std::size_t size = std::min(left, chunk.size());
        left -= size;
        zlib.next_in = reinterpret_cast<Bytef*>(chunk.data());
        zlib.avail_in = static_cast<uInt>(size);
        do {
            zlib.next_out = reinterpret_cast<Bytef*>(out);
            zlib.avail_out = sizeof out;
            deflate(&zlib, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            stream.append(out, sizeof out - zlib.avail_out);
        } while (zlib.avail_out == 0);
    }
    deflateEnd(&zlib);
    return stream;
}

struct LargeBase {
    const char* what;
    std::string line;
    std::size_t memory;  // what the child may take beyond what it holds when it starts
    bool opens;
};

class LargeBaseTest : public ::testing::TestWithParam<LargeBase> {};

// A base of 200 MB of items text opens within memory that a reader can spare, or, when memory
// runs short, fails to load like a damaged base instead of taking the program down.
TEST_P(LargeBaseTest, OpensOrFailsCleanlyWithinItsMemory) {
#ifdef TARVIK_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#endif
    const LargeBase& base = GetParam();
    const std::string header = "id=large\r\n";
    const std::string stream = RepeatedLinesStream(base.line);
    test::TempDir dir;
    test::WriteFile(dir / "large.trv", test::MakeRawRecord(32 + header.size() + stream.size(), header.size(),
                                                           kItemsTextSize, header, stream));
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    ASSERT_EQ(catalogue.Count(), 1);
    const std::size_t lines =
        kItemsTextSize / (base.line.size() + 2) + (kItemsTextSize % (base.line.size() + 2) != 0);
    EXPECT_EXIT(
        {
            test::CapAddressSpace(base.memory);
            std::mt19937 generator(1);
            ReaderState state;
            const bool opened = OpenBase(catalogue, 0, generator, state);
            const bool clean = opened ? state.ItemList.size() == lines && state.DisplayOrder.size() == lines
                                      : state.ItemList.empty() && state.DisplayOrder.empty();
            std::exit(clean ? (opened ? 0 : 1) : 2);
        },
        ::testing::ExitedWithCode(base.opens ? 0 : 1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Bases, LargeBaseTest,
    ::testing::Values(
        // Items of the usual length: little beyond the text itself.
        LargeBase{"long items", std::string(200, 'a'), 300 * kMegabyte, true},
        // Seventy million one-letter items need an index and a reading order far larger than the
        // text; without the memory for either the base does not open.
        LargeBase{"one-letter items, no memory for their index", "x", 400 * kMegabyte, false},
        LargeBase{"one-letter items, no memory for their order", "x", 850 * kMegabyte, false}),
    test::NameByWhat());

struct LimitCase {
    const char* what;
    std::string line;
    std::size_t textSize;
    bool opens;
};

class LoadLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LoadLimits, HoldUpToTheLimitAndNoFurther) {
    const LimitCase& limit = GetParam();
    const std::string header = "id=limit\r\n";
    const std::string stream = RepeatedLinesStream(limit.line, limit.textSize);
    test::TempDir dir;
    test::WriteFile(dir / "limit.trv",
                    test::MakeRawRecord(32 + header.size() + stream.size(), header.size(),
                                        static_cast<std::uint32_t>(limit.textSize), header, stream));
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    ASSERT_EQ(catalogue.Count(), 1);
    EXPECT_EQ(LoadBaseItems(catalogue, 0).has_value(), limit.opens);
}

const std::string kLongLine(1000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Limits, LoadLimits,
    ::testing::Values(LimitCase{"one item fewer than the limit", "", 2 * (kMaxBaseItems - 1), true},
                      LimitCase{"as many items as the limit", "", 2 * kMaxBaseItems, true},
                      LimitCase{"one item more than the limit", "", 2 * (kMaxBaseItems + 1), false},
                      LimitCase{"as many bytes as the limit", kLongLine, kMaxBaseTextBytes, true},
                      LimitCase{"one byte more than the limit", kLongLine, kMaxBaseTextBytes + 1, false}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
