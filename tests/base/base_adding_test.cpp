/*
 * Checks AddBaseFile, which copies a base file into a bases folder under its id, and
 * ReadBaseOffer, which reports beforehand what such an add would do. Each test works in its own
 * TempDir. The bases folder is a nested path that does not exist at the start, so the tests also
 * see whether it gets made and whether a refusal leaves it unmade.
 */
#include "base/base_adding.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::MakeBase;
using test::MakeRawRecord;

// Sorted, so that comparisons do not depend on the order the directory gives its entries.
std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AddBaseFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Three levels below the temporary directory, so AddBaseFile has to create every one of them.
    const std::filesystem::path folder = dir / "data/tarvik/bases";
};

TEST_F(AddBaseFileTest, CopiesALoadingFileUnderItsIdIntoAFolderItMakes) {
    const std::string bytes = MakeBase("mine", {"one", "two"});
    test::WriteFile(dir / "download (1).trv", bytes);
    const AddedBase added = AddBaseFile(dir / "download (1).trv", folder);
    EXPECT_EQ(added.Result, AddedBase::Added);
    EXPECT_EQ(added.Id, "mine");
    EXPECT_EQ(added.Copy, folder / "mine.trv");
    EXPECT_EQ(test::ReadFile(folder / "mine.trv"), bytes);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"mine.trv"});
}

// The old file is overwritten under its own spelling, Mine.TRV: the expected listing has no
// separate mine.trv.
TEST_F(AddBaseFileTest, ReplacesTheFileOfTheSameIdWhateverTheCaseOfItsName) {
    std::filesystem::create_directories(folder);
    test::WriteFile(folder / "Mine.TRV", MakeBase("mine", {"old"}));
    test::WriteFile(folder / "other.trv", MakeBase("other", {"kept"}));
    const std::string bytes = MakeBase("mine", {"new"});
    test::WriteFile(dir / "mine.trv", bytes);
    const AddedBase added = AddBaseFile(dir / "mine.trv", folder);
    EXPECT_EQ(added.Result, AddedBase::Added);
    EXPECT_EQ(test::ReadFile(folder / "Mine.TRV"), bytes);
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"Mine.TRV", "other.trv"}));
}

// Source and destination are the same path here; the bytes must come through unchanged and no
// second file may appear.
TEST_F(AddBaseFileTest, AFileAlreadyInTheFolderStaysWhole) {
    const std::string bytes = MakeBase("mine", {"one"});
    std::filesystem::create_directories(folder);
    test::WriteFile(folder / "mine.trv", bytes);
    EXPECT_EQ(AddBaseFile(folder / "mine.trv", folder).Result, AddedBase::Added);
    EXPECT_EQ(test::ReadFile(folder / "mine.trv"), bytes);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"mine.trv"});
}

// One refused input: a name for the case, the file's bytes and the outcome expected, DoesNotLoad
// unless the case says otherwise.
struct Refused {
    std::string what;
    std::string bytes;
    AddedBase::Outcome result = AddedBase::DoesNotLoad;
};

class AddBaseFileRefuses : public AddBaseFileTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(AddBaseFileRefuses, AFileThatDoesNotLoadAndCopiesNothing) {
    test::WriteFile(dir / "file.trv", GetParam().bytes);
    EXPECT_EQ(AddBaseFile(dir / "file.trv", folder).Result, GetParam().result);
    // A refusal must not even create the bases folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

const std::string kHeader = "id=broken\r\nname=Broken\r\n";

// In the zlib case the record size is the 32-byte fixed part plus the header plus the eight bytes
// of "notzlib!", so the record is whole and only its items stream fails; the last two cases load
// but carry an id that cannot serve as a file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddBaseFileRefuses,
    ::testing::Values(Refused{"empty file", ""}, Refused{"text file", "id=mine\r\n\r\nnot packed\r\n"},
                      Refused{"truncated record", MakeBase("mine", {"one", "two"}).substr(0, 40)},
                      Refused{"items stream not zlib", MakeRawRecord(32 + kHeader.size() + 8, kHeader.size(),
                                                                     100, kHeader, "notzlib!")},
                      Refused{"id with a slash", MakeBase("../mine", {"one"}), AddedBase::UnusableId},
                      Refused{"empty id", MakeBase("", {"one"}), AddedBase::UnusableId}),
    test::NameByWhat());

// A record can be followed by anything, in a download or a file cut from a larger one: the
// copy is the record alone.
TEST_F(AddBaseFileTest, CopiesTheRecordAndNothingAfterIt) {
    const std::string record = MakeBase("mine", {"one", "two"});
    // 1 << 20 = 1048576 bytes of 'x' follow the record; the copy must equal the record exactly.
    test::WriteFile(dir / "mine.trv", record + std::string(1 << 20, 'x'));
    const AddedBase added = AddBaseFile(dir / "mine.trv", folder);
    EXPECT_EQ(added.Result, AddedBase::Added);
    EXPECT_EQ(test::ReadFile(folder / "mine.trv"), record);
}

// The window asks before it replaces a base: the offer names the file an add would replace.
TEST_F(AddBaseFileTest, TheOfferNamesTheBaseAndTheFileItWouldReplace) {
    test::WriteFile(dir / "mine.trv", MakeBase("mine", {"one"}));
    // Before the folder exists there is nothing to replace, so Replaces holds nothing; MakeBase
    // names a base "Base " followed by its id.
    BaseOffer offer = ReadBaseOffer(dir / "mine.trv", folder);
    EXPECT_EQ(offer.Result, BaseOffer::Loads);
    EXPECT_EQ(offer.Id, "mine");
    EXPECT_EQ(offer.Name, u"Base mine");
    EXPECT_FALSE(offer.Replaces);

    std::filesystem::create_directories(folder);
    // A file whose name differs from the id only in case is the one reported, with its own
    // spelling.
    test::WriteFile(folder / "MINE.trv", MakeBase("mine", {"old"}));
    offer = ReadBaseOffer(dir / "mine.trv", folder);
    EXPECT_EQ(offer.Replaces, folder / "MINE.trv");
    EXPECT_EQ(ReadBaseOffer(dir / "missing.trv", folder).Result, BaseOffer::DoesNotLoad);
}

TEST_F(AddBaseFileTest, AFolderThatCannotBeMadeLeavesNothingCopied) {
    // A regular file named data sits where the first folder of the path must go, so the folder
    // cannot be created; the id is still read from the source record.
    test::WriteFile(dir / "data", "a file where the folder should start");
    test::WriteFile(dir / "mine.trv", MakeBase("mine", {"one"}));
    const AddedBase added = AddBaseFile(dir / "mine.trv", folder);
    EXPECT_EQ(added.Result, AddedBase::NotCopied);
    EXPECT_EQ(added.Id, "mine");
}

}  // namespace
}  // namespace tarvik
