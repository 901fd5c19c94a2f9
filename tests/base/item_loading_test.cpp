/*
 * Checks how a base's items are loaded and opened. LoadBaseItems unpacks the record's zlib items
 * stream into a BaseItems buffer split by the line rule, or fails with a LoadFailure reason.
 * OpenBase loads an entry into a ReaderState with a display order that BuildDisplayOrder draws
 * from a random generator. Records are built with MakeRawRecord so that each size field can be set
 * on its own.
 */
#include "base/item_loading.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <variant>

#include "support/fixtures.h"
#include "text/lines.h"

namespace tarvik {
namespace {

using test::Compress;
using test::MakeBase;
using test::MakeRawRecord;

// The items of the one base file of a folder, or nothing when it fails to load.
std::optional<std::vector<std::string>> LoadOnly(const test::TempDir& dir) {
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    // Anything but exactly one entry counts as a failure.
    if (catalogue.Count() != 1) return std::nullopt;
    const std::optional<BaseItems> items = LoadBaseItems(catalogue, 0);
    if (!items) return std::nullopt;
    std::vector<std::string> result;
    for (std::size_t i = 0; i < items->size(); ++i) result.emplace_back((*items)[i]);
    return result;
}

const std::string kHeader = "id=b\r\n";

std::string RecordWithStream(const std::string& stream, std::uint32_t unpackedSize) {
    // The record size covers the 32-byte fixed part, the header and the stream, so only
    // unpackedSize can disagree with the contents.
    return MakeRawRecord(32 + kHeader.size() + stream.size(), kHeader.size(), unpackedSize, kHeader, stream);
}

TEST(LoadBaseItems, SplitsTheItemsByTheLineRule) {
    test::TempDir dir;
    const std::string text = "one\r\n\r\ntwo|lines\nwith lf\r\nlast";
    test::WriteFile(dir / "b.trv", RecordWithStream(Compress(text), text.size()));
    // Lines end only at CRLF: the empty line stays an empty item, the lone LF and the bar stay
    // inside the third item, and the last line counts without an ending.
    const std::vector<std::string> expected = {"one", "", "two|lines\nwith lf", "last"};
    EXPECT_EQ(LoadOnly(dir), expected);
}

// The index keeps 4 bytes an item and finds each item's end again from the next one's start:
// every way a line can end must give back the items the line rule gives.
TEST(BaseItems, GivesBackTheItemsOfTheLineRule) {
    for (const std::string& text : std::vector<std::string>{
             "", "\r", "\r\n", "\r\r", "a", "a\r", "a\r\n", "a\r\r\nb", "a\n\rb\n", "\n\r\n\n",
             "a\rb\r\n\r\nc\n", std::string("ab\r\0c\rd", 8), std::string("ab\0", 3), "\xb8\xa8\r\n\xa8\r"}) {
        // At least one byte is allocated, so the empty text also has a buffer to hand over.
        auto buffer = std::make_unique<char[]>(std::max<std::size_t>(text.size(), 1));
        std::copy(text.begin(), text.end(), buffer.get());
        const BaseItems items(std::move(buffer), text.size());
        std::vector<std::string_view> split;
        for (std::size_t i = 0; i < items.size(); ++i) split.push_back(items[i]);
        EXPECT_EQ(split, SplitLines(text)) << testing::PrintToString(text);
    }
}

// What loading the one base of a record gives: its items, or why it fails.
using Loaded = std::variant<std::vector<std::string>, LoadFailure::Reason>;

struct LoadCase {
    const char* what;
    std::string record;
    Loaded loaded;
};

class LoadDamaged : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadDamaged, LoadsOrFailsForItsReason) {
    test::TempDir dir;
    test::WriteFile(dir / "b.trv", GetParam().record);
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    ASSERT_EQ(catalogue.Count(), 1);
    LoadFailure failure;
    const std::optional<BaseItems> items = LoadBaseItems(catalogue, 0, &failure);
    // failure.Why is read first and is replaced by the items when the load succeeds.
    Loaded loaded = failure.Why;
    if (items) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < items->size(); ++i) texts.emplace_back((*items)[i]);
        loaded = texts;
    }
    EXPECT_EQ(loaded, GetParam().loaded);
}

using Items = std::vector<std::string>;

const std::string kText = "first\r\nsecond\r\n";

std::string WrongAdler() {
    std::string stream = Compress(kText);
    // Flipping the low bit of the last byte changes the Adler-32 checksum that ends a zlib stream,
    // and the compressed data is left as it was.
    stream.back() = static_cast<char>(stream.back() ^ 1);
    return RecordWithStream(stream, kText.size());
}

std::string CutShort() {
    const std::string record = RecordWithStream(Compress(kText), kText.size());
    return record.substr(0, record.size() - 3);
}

// UnpackedSize only bounds the text. A smaller stream loads, even against 2^31-1, and a larger one
// fails as Damaged. 0x80000000 is negative as a signed 32-bit size and fails as CutShort. A text
// whose first byte is zero gives no items.
INSTANTIATE_TEST_SUITE_P(
    Records, LoadDamaged,
    ::testing::Values(
        LoadCase{"sound", RecordWithStream(Compress(kText), kText.size()), Items{"first", "second"}},
        LoadCase{"items stream cut short", CutShort(), LoadFailure::CutShort},
        LoadCase{"wrong Adler-32", WrongAdler(), LoadFailure::Damaged},
        LoadCase{"stream larger than UnpackedSize", RecordWithStream(Compress(kText), kText.size() - 1),
                 LoadFailure::Damaged},
        LoadCase{"one byte on UnpackedSize 0", RecordWithStream(Compress("x"), 0), LoadFailure::Damaged},
        LoadCase{"nothing on UnpackedSize 0", RecordWithStream(Compress(""), 0), Items{}},
        LoadCase{"stream smaller than UnpackedSize", RecordWithStream(Compress(kText), kText.size() + 50),
                 Items{"first", "second"}},
        LoadCase{"UnpackedSize 2^31-1 on a small stream", RecordWithStream(Compress(kText), 0x7FFFFFFF),
                 Items{"first", "second"}},
        LoadCase{"negative UnpackedSize", RecordWithStream(Compress(kText), 0x80000000u),
                 LoadFailure::CutShort},
        LoadCase{"not a zlib stream", RecordWithStream("garbage!", 100), LoadFailure::Damaged},
        LoadCase{"empty stream", RecordWithStream("", 0), LoadFailure::Damaged},
        LoadCase{"text starting with a zero byte", RecordWithStream(Compress(std::string("\0a\r\n", 4)), 4),
                 Items{}}),
    test::NameByWhat());

// A damaged UnpackedSize must not make the loader ask for gigabytes: with the address space
// cut to a little more than the process uses, a 2^31-1 byte buffer could not be had.
TEST(LoadBaseItems, AllocatesNoMoreThanTheStreamCanFill) {
#ifdef TARVIK_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#endif
    test::TempDir dir;
    test::WriteFile(dir / "b.trv", RecordWithStream(Compress(kText), 0x7FFFFFFF));
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    ASSERT_EQ(catalogue.Count(), 1);
    // EXPECT_EXIT runs the block in a child process, so the 1 GiB cap on the address space binds
    // only there; exit code 0 means the load succeeded under the cap.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            const rlim_t cap = 1024ull << 20;  // far below the 2 GiB a trusting loader would take
            limit.rlim_cur = cap;
            setrlimit(RLIMIT_AS, &limit);
            std::exit(LoadBaseItems(catalogue, 0) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LoadBaseItems, FindsTheBaseFileByItsIdIgnoringAsciiCase) {
    test::TempDir dir;
    test::WriteFile(dir / "Mixed.TRV", MakeBase("mixed", {"x"}));
    test::WriteFile(dir / "quotes.trv", MakeBase("other", {"y"}));
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    ASSERT_EQ(catalogue.Count(), 2);
    // Mixed.TRV is found for id mixed; quotes.trv, whose record says other, fails to load; indexes
    // 2 and -1 lie outside the catalogue.
    EXPECT_TRUE(LoadBaseItems(catalogue, 0).has_value());
    EXPECT_FALSE(LoadBaseItems(catalogue, 1).has_value()) << "quotes.trv says its id is other";
    EXPECT_FALSE(LoadBaseItems(catalogue, 2).has_value());
    EXPECT_FALSE(LoadBaseItems(catalogue, -1).has_value());
}

TEST(LoadBaseItems, AnIdNeverReachesOutsideTheFolder) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "bases");
    test::WriteFile(dir / "evil.trv", MakeBase("evil", {"outside"}));
    // Each id is listed, since the file itself reads, but none may load, the empty id included.
    for (const char* id : {"../evil", "..", ".", "a/b", "a\\b", "c:evil", ""}) {
        test::WriteFile(dir / "bases" / "x.trv", MakeBase(id, {"inside"}));
        const BaseCatalogue catalogue = CatalogueFromFolder(dir / "bases");
        ASSERT_EQ(catalogue.Count(), 1) << id;
        EXPECT_FALSE(LoadBaseItems(catalogue, 0).has_value()) << id;
    }
}

ReaderState Open(const std::string& record, std::uint32_t seed = 12345) {
    test::TempDir dir;
    test::WriteFile(dir / "b.trv", record);
    std::mt19937 generator(seed);
    ReaderState state;
    // Position starts at 7, so the tests can see that OpenBase sets it.
    state.Position = 7;
    EXPECT_TRUE(OpenBase(CatalogueFromFolder(dir.path()), 0, generator, state));
    return state;
}

TEST(OpenBase, ShufflesWithNExchangesOfTwoDraws) {
    const ReaderState five = Open(MakeBase("b", {"1", "2", "3", "4", "5"}));
    // These orders hold only for mt19937 with these seeds; any change in how the draws are used
    // changes them.
    EXPECT_EQ(five.DisplayOrder, (std::vector<std::int32_t>{1, 4, 2, 3, 0}));
    EXPECT_EQ(five.Position, 1);
    EXPECT_EQ(five.ItemList.size(), 5u);
    const ReaderState seven = Open(MakeBase("b", {"1", "2", "3", "4", "5", "6", "7"}), 2026);
    EXPECT_EQ(seven.DisplayOrder, (std::vector<std::int32_t>{3, 1, 6, 4, 2, 5, 0}));
}

TEST(OpenBase, NoShuffleKeepsTheStoredOrderAndDrawsNothing) {
    // The option is found whatever its case and inside a longer word such as noshuffled.
    for (const char* options : {"noshuffle", "NoShuffle", "header,noshuffled"}) {
        EXPECT_EQ(Open(MakeBase("b", {"1", "2", "3", "4"}, options)).DisplayOrder,
                  (std::vector<std::int32_t>{0, 1, 2, 3}))
            << options;
    }
}

// The generator is shared across the calls, so its next output shows how many draws the small
// bases took.
TEST(OpenBase, SmallBasesAndTheDrawsTheyTake) {
    std::mt19937 generator(12345);
    EXPECT_EQ(BuildDisplayOrder(0, "", generator), std::vector<std::int32_t>{});
    EXPECT_EQ(BuildDisplayOrder(1, "", generator), std::vector<std::int32_t>{0});
    std::mt19937 reference(12345);
    reference.discard(2);  // n = 0 draws nothing, n = 1 draws twice
    EXPECT_EQ(generator(), reference());
    EXPECT_EQ(Open(MakeBase("b", {})).DisplayOrder.size(), 0u);
}

TEST(RandomBelow, ScalesTheDrawWithoutRejection) {
    std::mt19937 generator(12345);  // first outputs 3992670690, 3823185381, 1358822685
    // The expected 9 and 8 match the draw times 10 divided by 2^32 (3992670690 × 10 / 2^32 ≈ 9.30,
    // 3823185381 × 10 / 2^32 ≈ 8.90). The draw modulo 10 would give 0 and 1 instead.
    EXPECT_EQ(RandomBelow(generator, 10), 9);
    EXPECT_EQ(RandomBelow(generator, 10), 8);
    EXPECT_EQ(RandomBelow(generator, 1), 0);
}

TEST(OpenBase, AFailedLoadLeavesAnEmptyStateAtPositionOne) {
    test::TempDir dir;
    // WrongAdler gives a record that is listed but fails to load as Damaged.
    test::WriteFile(dir / "b.trv", WrongAdler());
    std::mt19937 generator(1);
    ReaderState state;
    state.Position = 5;
    EXPECT_FALSE(OpenBase(CatalogueFromFolder(dir.path()), 0, generator, state));
    EXPECT_TRUE(state.ItemList.empty());
    EXPECT_TRUE(state.DisplayOrder.empty());
    EXPECT_EQ(state.Position, 1);
}

}  // namespace
}  // namespace tarvik
