/*
 * Tests for WalkChain, which reads the headers of records laid back to back in a file, starting at
 * a given offset and stopping at zeros, at the file's end or at a damaged record. Walk writes the
 * bytes to one file in a temporary folder and walks it, so each test only has to give the bytes.
 * Records come from MakeBase or, for damage, from MakeRawRecord, whose first three numbers fill
 * RecordSize, HeaderSize and UnpackedSize.
 */
#include "base/record.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::MakeBase;
using test::MakeRawRecord;

std::vector<RecordHeader> Walk(const test::TempDir& dir, const std::string& bytes, std::int64_t start = 0) {
    test::WriteFile(dir / "chain", bytes);
    FileReader file(dir / "chain");
    return WalkChain(file, start);
}

TEST(WalkChain, ReadsRecordsBackToBackInFileOrder) {
    test::TempDir dir;
    const std::string a = MakeBase("a", {"one"}), b = MakeBase("b", {"two", "three"}), c = MakeBase("c", {});
    const std::string prefix(100, 'x');
    // The walk starts after the 100 bytes of 'x', so they are never read as a record. Each later
    // offset is the previous offset plus the previous record's size.
    const std::vector<RecordHeader> records = Walk(dir, prefix + a + b + c, prefix.size());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].RecordOffset, 100);
    EXPECT_EQ(records[1].RecordOffset, 100 + static_cast<std::int32_t>(a.size()));
    EXPECT_EQ(records[2].RecordOffset, 100 + static_cast<std::int32_t>(a.size() + b.size()));
    EXPECT_EQ(records[1].RecordSize, static_cast<std::int32_t>(b.size()));
    EXPECT_EQ(records[1].HeaderText, "id=b\r\nname=Base b\r\noptions=\r\nCount=2\r\n");
    EXPECT_EQ(records[1].HeaderSize, static_cast<std::int32_t>(records[1].HeaderText.size()));
    // The items "two" and "three", each with its CR LF, take 5 + 7 = 12 unpacked bytes.
    EXPECT_EQ(records[1].UnpackedSize, 12);
}

TEST(WalkChain, StopsAtZerosAndAtTheEndOfTheFile) {
    test::TempDir dir;
    EXPECT_TRUE(Walk(dir, std::string(64, '\0')).empty());
    EXPECT_TRUE(Walk(dir, "").empty());
    // Four bytes cannot hold a whole fixed part, so not even a first record comes back.
    EXPECT_TRUE(Walk(dir, std::string("Trv\0", 4)).empty());
    EXPECT_EQ(Walk(dir, MakeBase("a", {"x"}) + std::string(40, '\0')).size(), 1u);
}

struct DamagedRecord {
    const char* what;
    std::string bytes;
};

class DamagedChain : public ::testing::TestWithParam<DamagedRecord> {};

// A damaged record ends the chain: the records before it stay, nothing after it is read,
// and the walk neither loops nor reads outside the file.
TEST_P(DamagedChain, EndsAtTheDamagedRecord) {
    test::TempDir dir;
    const std::string good = MakeBase("good", {"item"});
    // The record after the damage is the same good record, so getting only one back shows that the
    // walk stopped rather than skipped ahead.
    const std::vector<RecordHeader> records = Walk(dir, good + GetParam().bytes + good);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].HeaderText.substr(0, 9), "id=good\r\n");
}

const std::string kHeader = "id=bad\r\n";

// Each value sits between two good records. A size of 39 is one short of the 32-byte fixed part
// plus the 8-byte header. 0x80000000 and 0xFFFFFFF0 read as negative 32-bit sizes. The last value
// is seven bytes, fewer than a fixed part.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedChain,
    ::testing::Values(DamagedRecord{"no magic", "Trw" + MakeBase("x", {"y"}).substr(3)},
                      DamagedRecord{"zero RecordSize", MakeRawRecord(0, 8, 0, kHeader, "")},
                      DamagedRecord{"RecordSize below 32 + HeaderSize", MakeRawRecord(39, 8, 0, kHeader, "")},
                      DamagedRecord{"negative RecordSize", MakeRawRecord(0x80000000u, 8, 0, kHeader, "")},
                      DamagedRecord{"HeaderSize past the end of the file",
                                    MakeRawRecord(100, 100000, 0, kHeader, "")},
                      DamagedRecord{"negative HeaderSize", MakeRawRecord(100, 0xFFFFFFF0u, 0, kHeader, "")},
                      DamagedRecord{"fixed part cut short", std::string("Trv\0\x40\0\0", 7)}),
    test::NameByWhat());

TEST(WalkChain, ARecordSizeThatPointsPastTheFileEndsTheChainAfterIt) {
    test::TempDir dir;
    std::string record = MakeBase("a", {"x"});
    // Raising byte 4 by 100 makes the record claim more bytes than the file holds. Its header
    // still reads, so it is returned, and the walk ends after it.
    record[4] = static_cast<char>(record[4] + 100);
    const std::vector<RecordHeader> records = Walk(dir, record);
    ASSERT_EQ(records.size(), 1u);
}

}  // namespace
}  // namespace tarvik
