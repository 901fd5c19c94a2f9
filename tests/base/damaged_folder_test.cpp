/*
 * Checks that one damaged base file among sound ones affects only itself. Each case writes the
 * damaged file as bad.trv between a.trv and z.trv and builds the folder's catalogue. It then loads
 * every listed entry: the sound ones must load, and the damaged one, if listed, must load or fail
 * with the case's reason.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::MakeBase;
using test::MakeRawRecord;

// One damaged file beside sound ones, and what becomes of it: listed or not, and, listed, why it
// fails to load (nothing: it loads). The sound bases are listed and load whatever lies beside
// them.
struct DamagedFile {
    const char* what;
    std::string bytes;
    bool listed;
    std::optional<LoadFailure::Reason> failure;
};

// Both names stand for nullopt; they differ only in what a case means by them.
constexpr std::nullopt_t kLoads = std::nullopt;
constexpr std::nullopt_t kNotListed = std::nullopt;

// mt19937 with a fixed seed, so each case's bytes are the same on every run.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The sound record's id is bad, the name the damaged file is written under, so entries listed from
// its cut copies look for the file they came from.
const std::string kSound = MakeBase("bad", {"first item", "second|item"});
const std::string kHeader = "id=bad\r\nname=Damaged\r\n";
const std::string kStream = test::Compress("one\r\ntwo\r\n");
// The fixed part is 32 bytes, so this size covers exactly the header and the stream.
const auto kRecordSize = static_cast<std::uint32_t>(32 + kHeader.size() + kStream.size());

class DamagedFolder : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedFolder, ListsTheSoundBasesAndTreatsTheDamagedOneByItsRecord) {
    const DamagedFile& damaged = GetParam();
    test::TempDir dir;
    test::WriteFile(dir / "a.trv", MakeBase("a", {"sound"}));
    test::WriteFile(dir / "bad.trv", damaged.bytes);
    test::WriteFile(dir / "z.trv", MakeBase("z", {"sound", "too"}));

    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    std::vector<std::string> ids;
    for (const TOneBase& base : catalogue.Bases) ids.push_back(base.Id);
    const std::vector<std::string> expected =
        damaged.listed ? std::vector<std::string>{"a", "bad", "z"} : std::vector<std::string>{"a", "z"};
    ASSERT_EQ(ids, expected);
    for (int i = 0; i < catalogue.Count(); ++i) {
        LoadFailure failure;
        const bool loaded = LoadBaseItems(catalogue, i, &failure).has_value();
        const std::optional<LoadFailure::Reason> why = ids[i] == "bad" ? damaged.failure : kLoads;
        // failure.Why is compared only when the load fails.
        EXPECT_EQ(loaded ? kLoads : std::optional(failure.Why), why) << ids[i];
    }
}

// A whole record whose 4096-byte stream is random or zero is listed, since its header reads, and
// fails as Damaged. 0x7FFFFFDF is 0x7FFFFFFF minus the 32-byte fixed part, a header filling the
// whole claimed record. With RecordSize alone huge the stream runs out (CutShort); with
// UnpackedSize alone huge the base still loads.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFolder,
    ::testing::Values(
        DamagedFile{"empty", "", false, kNotListed},
        DamagedFile{"cut inside the fixed part", kSound.substr(0, 20), false, kNotListed},
        DamagedFile{"cut inside the header", kSound.substr(0, 40), false, kNotListed},
        DamagedFile{"cut inside the items stream", kSound.substr(0, kSound.size() - 4), true,
                    LoadFailure::CutShort},
        DamagedFile{"zero-filled", std::string(65536, '\0'), false, kNotListed},
        DamagedFile{"magic then zeros", std::string("Trv\0", 4) + std::string(4092, '\0'), false, kNotListed},
        DamagedFile{"random bytes", RandomBytes(65536, 1), false, kNotListed},
        DamagedFile{
            "random items stream",
            MakeRawRecord(32 + kHeader.size() + 4096, kHeader.size(), 100000, kHeader, RandomBytes(4096, 2)),
            true, LoadFailure::Damaged},
        DamagedFile{"zero-filled items stream",
                    MakeRawRecord(32 + kHeader.size() + 4096, kHeader.size(), 100000, kHeader,
                                  std::string(4096, '\0')),
                    true, LoadFailure::Damaged},
        // Sizes far beyond the file: the header cannot be read, the stream cannot be, and the
        // text's claimed size is bounded by what the stream can make.
        DamagedFile{"HeaderSize of 2 GiB", MakeRawRecord(0x7FFFFFFF, 0x7FFFFFDF, 10, kHeader, kStream), false,
                    kNotListed},
        DamagedFile{"RecordSize of 2 GiB", MakeRawRecord(0x7FFFFFFF, kHeader.size(), 10, kHeader, kStream),
                    true, LoadFailure::CutShort},
        DamagedFile{"UnpackedSize of 2 GiB",
                    MakeRawRecord(kRecordSize, kHeader.size(), 0x7FFFFFFF, kHeader, kStream), true, kLoads},
        DamagedFile{"all sizes 4 GiB", MakeRawRecord(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, kHeader, kStream),
                    false, kNotListed},
        // Only the first record of a base file counts, whatever follows it.
        DamagedFile{"a sound record and 8 MB of random bytes", kSound + RandomBytes(8 << 20, 3), true,
                    kLoads}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
