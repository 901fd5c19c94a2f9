/*
 * Checks how the catalogue of bases is built. It comes from a chain of records appended to the
 * program's executable or, when the executable carries none, from the .trv files of its folder and
 * then of the XDG data folders. Entries keep their record's id, name, header and offset, and
 * LoadBaseItems and OpenBase later read an entry's items from its file. The fixture writes a
 * 4096-byte ELF image and points the XDG variables into the temporary directory, so the user's
 * real folders play no part.
 */
#include "base/catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/item_loading.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::MakeBase;

// The ids of the catalogue's entries in catalogue order, for comparing whole lists.
std::vector<std::string> Ids(const BaseCatalogue& catalogue) {
    std::vector<std::string> ids;
    for (const TOneBase& base : catalogue.Bases) ids.push_back(base.Id);
    return ids;
}

// A chain of bases, each over 2048 bytes, so any of them counts as carried by the executable.
std::string Chain(const std::vector<std::string>& ids) {
    // The 3000 letters come from a fixed linear congruential sequence rather than one repeated
    // character, so a compressed items stream cannot make the record small.
    std::string noise;
    for (unsigned k = 1; noise.size() < 3000; k = k * 1103515245 + 12345)
        noise += static_cast<char>('a' + (k >> 16) % 26);
    std::string chain;
    for (const std::string& id : ids) chain += MakeBase(id, {noise, "second"});
    return chain;
}

class CatalogueTest : public ::testing::Test {
protected:
    void WriteBaseFiles() {
        for (const char* id : {"b", "a", "c"})
            test::WriteFile(dir / (std::string(id) + ".trv"), MakeBase(id, {"x"}));
    }
    test::TempDir dir;
    // MakeElf(4096) gives an image that ends at byte 4096, which is where the first chained record
    // is expected.
    const std::string elf = test::MakeElf(4096);
    // The folders after the program's own are the test's, empty unless a test fills them.
    const test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (dir / "home").string()};
    const test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS",
                                           (dir / "shared1").string() + ":" + (dir / "shared2").string()};
};

// Writes a base of one item into folder/tarvik/bases, made when missing.
void PutBase(const std::filesystem::path& folder, const std::string& id, const std::string& item) {
    std::filesystem::create_directories(folder / "tarvik/bases");
    test::WriteFile(folder / "tarvik/bases" / (id + ".trv"), MakeBase(id, {item}));
}

TEST_F(CatalogueTest, AnExecutableWithAChainListsItsRecordsAndIgnoresBaseFiles) {
    WriteBaseFiles();
    const std::vector<std::string> ids = {"s1", "s2", "s3", "s4", "s5", "s6", "s7"};
    test::WriteFile(dir / "tarvik", elf + Chain(ids));
    const BaseCatalogue catalogue = BuildCatalogue(dir / "tarvik");
    EXPECT_TRUE(catalogue.BasesInOwnFile());
    EXPECT_EQ(Ids(catalogue), ids);
    EXPECT_EQ(catalogue.Bases[0].RecordOffset, 4096);
    EXPECT_EQ(catalogue.Bases[0].Name, "Base s1");
    std::mt19937 generator(1);
    ReaderState state;
    // Index 6 is s7, the last of the chain; its two items are the noise and "second".
    ASSERT_TRUE(OpenBase(catalogue, 6, generator, state));
    EXPECT_EQ(state.ItemList.size(), 2u);
}

TEST_F(CatalogueTest, AnExecutableWithoutBasesListsTheBaseFilesOfItsFolderInByteOrder) {
    WriteBaseFiles();
    test::WriteFile(dir / "X.TRV", MakeBase("x", {"y"}));
    test::WriteFile(dir / "notes.txt", MakeBase("txt", {"y"}));
    std::filesystem::create_directory(dir / "folder.trv");
    // Links count by what they lead to; a FIFO is passed over rather than waited on.
    std::filesystem::create_symlink(dir / "a.trv", dir / "linked.trv");
    std::filesystem::create_symlink(dir / "gone", dir / "dangling.trv");
    std::filesystem::create_directory_symlink(dir / "folder.trv", dir / "folder-link.trv");
    ASSERT_EQ(mkfifo((dir / "fifo.trv").c_str(), 0600), 0);
    test::WriteFile(dir / "tarvik", elf);
    const BaseCatalogue catalogue = BuildCatalogue(dir / "tarvik");
    EXPECT_FALSE(catalogue.BasesInOwnFile());
    // In byte order X.TRV comes first, then a, b and c. notes.txt is skipped for its extension;
    // the folder, the folder link, the dangling link and the FIFO give nothing; and linked.trv,
    // last by name, lists a again through a.trv.
    EXPECT_EQ(Ids(catalogue), (std::vector<std::string>{"x", "a", "b", "c", "a"}));
    // Base files are read from their start, so every record offset is 0.
    for (const TOneBase& base : catalogue.Bases) EXPECT_EQ(base.RecordOffset, 0);
}

TEST_F(CatalogueTest, TwoKilobytesAfterTheImageDecideWhereTheBasesAre) {
    WriteBaseFiles();
    // No more than 2048 bytes after the image: taken for no bases, the folder is searched.
    test::WriteFile(dir / "tarvik", elf + Chain({"s1"}).substr(0, 2048));
    EXPECT_EQ(Ids(BuildCatalogue(dir / "tarvik")), (std::vector<std::string>{"a", "b", "c"}));
    // More, but no record where the chain starts: no bases at all, and no folder search.
    test::WriteFile(dir / "tarvik", elf + std::string(2049, 'z'));
    BaseCatalogue catalogue = BuildCatalogue(dir / "tarvik");
    EXPECT_TRUE(catalogue.BasesInOwnFile());
    EXPECT_TRUE(catalogue.Bases.empty());
    // An unrecognised executable has its chain at -1, where no record can begin.
    test::WriteFile(dir / "tarvik", std::string(2048, 'z') + Chain({"s1"}));
    catalogue = BuildCatalogue(dir / "tarvik");
    EXPECT_TRUE(catalogue.BasesInOwnFile());
    EXPECT_TRUE(catalogue.Bases.empty());
}

TEST_F(CatalogueTest, APeChainAfterTheAlignmentPaddingIsFound) {
    // The one section ends at 0x400 + 0x1F0 = 0x5F0 and the image is 0x600 long, so 16 bytes of
    // padding lie between the section's end and the chain.
    const std::string pe = test::MakePe({{0x400, 0x1F0}}, 0x600);
    test::WriteFile(dir / "tarvik.exe", pe + Chain({"p1", "p2", "p3"}));
    EXPECT_EQ(Ids(BuildCatalogue(dir / "tarvik.exe")), (std::vector<std::string>{"p1", "p2", "p3"}));
}

TEST_F(CatalogueTest, BaseFilesGiveOneEntryEachWhateverElseTheyHold) {
    test::WriteFile(dir / "two.trv", MakeBase("two", {"x"}) + MakeBase("second", {"y"}));
    test::WriteFile(dir / "none.trv", "not a base at all");
    test::WriteFile(dir / "same1.trv", MakeBase("same", {"1"}));
    test::WriteFile(dir / "same2.trv", MakeBase("same", {"2"}));
    test::WriteFile(dir / "same.trv", MakeBase("same", {"the one opened"}));
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    // In byte order same.trv precedes same1.trv and same2.trv ('.' is below '1'), so index 0 is
    // the file whose name matches the id; none.trv is left out, and two.trv gives one entry, for
    // its first record.
    EXPECT_EQ(Ids(catalogue), (std::vector<std::string>{"same", "same", "same", "two"}));
    // All three open same.trv; the two listed from other files read it with their own sizes.
    const std::optional<BaseItems> items = LoadBaseItems(catalogue, 0);
    ASSERT_TRUE(items);
    EXPECT_EQ((*items)[0], "the one opened");
    EXPECT_FALSE(LoadBaseItems(catalogue, 1));
    EXPECT_FALSE(LoadBaseItems(catalogue, 2));
}

// A header of any length: most are read with the record's fixed part, a long one after it.
TEST_F(CatalogueTest, HeadersShortAndLongAreReadWhole) {
    const std::string longDescription(6000, 'd');
    test::WriteFile(dir / "long.trv",
                    test::MakeBaseFromUtf8("long", {"name=Long", "descr=" + longDescription}, {"x"}));
    test::WriteFile(dir / "short.trv", test::MakeBaseFromUtf8("short", {"name=Short"}, {"y"}));
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    ASSERT_EQ(Ids(catalogue), (std::vector<std::string>{"long", "short"}));
    EXPECT_EQ(catalogue.Bases[0].Name, "Long");
    // The long header keeps its CRLF line ends, and the 6000-byte value comes through whole.
    EXPECT_NE(catalogue.Bases[0].HeaderText.find("descr=" + longDescription + "\r\n"), std::string::npos);
    EXPECT_EQ(catalogue.Bases[1].Name, "Short");
    for (int index = 0; index < 2; ++index) EXPECT_TRUE(LoadBaseItems(catalogue, index)) << index;
}

TEST_F(CatalogueTest, DamagedBaseFilesNeverTakeTheOthersDown) {
    const std::string good = MakeBase("good", {"fine"});
    test::WriteFile(dir / "good.trv", good);
    test::WriteFile(dir / "empty.trv", "");
    test::WriteFile(dir / "zeros.trv", std::string(4096, '\0'));
    const std::string cut = MakeBase("cut", {"an item that will be cut short"});
    test::WriteFile(dir / "cut.trv", cut.substr(0, cut.size() - 5));
    test::WriteFile(dir / "headless.trv", good.substr(0, 40));
    std::string looping = MakeBase("looping", {"x"});
    // Zeroes bytes 4 to 7 of the record; this file is expected not to be listed.
    looping[4] = looping[5] = looping[6] = looping[7] = 0;
    test::WriteFile(dir / "looping.trv", looping);
    const BaseCatalogue catalogue = CatalogueFromFolder(dir.path());
    // Only cut.trv and good.trv are listed: the empty, zero-filled, 40-byte and altered files are
    // not. cut, whose last 5 bytes are gone, is listed and still fails to load.
    EXPECT_EQ(Ids(catalogue), (std::vector<std::string>{"cut", "good"}));
    EXPECT_FALSE(LoadBaseItems(catalogue, 0));
    EXPECT_TRUE(LoadBaseItems(catalogue, 1));
}

TEST_F(CatalogueTest, JoinedCataloguesCountAcrossAndOpenEachEntryFromWhereItWasListed) {
    std::filesystem::create_directories(dir / "one");
    std::filesystem::create_directories(dir / "two");
    test::WriteFile(dir / "one" / "same.trv", MakeBase("same", {"from one"}));
    test::WriteFile(dir / "two" / "same.trv", MakeBase("same", {"from two", "and more"}));
    test::WriteFile(dir / "lone.bin", MakeBase("lone", {"alone"}));
    BaseCatalogue catalogue = CatalogueFromFolder(dir / "one");
    // AppendCatalogue puts the other catalogue's entries after the existing ones, so indexes run
    // across all three sources.
    AppendCatalogue(catalogue, CatalogueFromFolder(dir / "two"));
    // A lone file is taken whatever its extension, here .bin.
    AppendCatalogue(catalogue, CatalogueFromFile(dir / "lone.bin"));
    EXPECT_EQ(Ids(catalogue), (std::vector<std::string>{"same", "same", "lone"}));
    EXPECT_FALSE(catalogue.BasesInOwnFile());
    std::vector<std::string> firstItems;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const std::optional<BaseItems> items = LoadBaseItems(catalogue, i);
        ASSERT_TRUE(items) << i;
        firstItems.emplace_back((*items)[0]);
    }
    // The two entries with id same load different items, because each is read from the folder it
    // was listed in.
    EXPECT_EQ(firstItems, (std::vector<std::string>{"from one", "from two", "alone"}));
}

TEST_F(CatalogueTest, TheProgramsFolderThenTheUsersThenTheSharedOnesEachIdOnceFromTheFirst) {
    test::WriteFile(dir / "tarvik", elf);
    for (const char* id : {"b", "a"})
        test::WriteFile(dir / (std::string(id) + ".trv"), MakeBase(id, {"own"}));
    PutBase(dir / "home", "z", "user's");
    PutBase(dir / "home", "a", "user's");
    PutBase(dir / "shared1", "z", "shared1");
    PutBase(dir / "shared1", "y", "shared1");
    PutBase(dir / "shared2", "y", "shared2");
    PutBase(dir / "shared2", "x", "shared2");
    PutBase(dir / "shared2", "w", "shared2");
    const BaseCatalogue catalogue = BuildCatalogue(dir / "tarvik");
    // a and b come from the program's folder; the home folder adds z but not a again; shared1 adds
    // y but not z; shared2 adds w and x, in that byte order, but not y.
    EXPECT_EQ(Ids(catalogue), (std::vector<std::string>{"a", "b", "z", "y", "w", "x"}));
    std::vector<std::string> firstItems;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const std::optional<BaseItems> items = LoadBaseItems(catalogue, i);
        ASSERT_TRUE(items) << i;
        firstItems.emplace_back((*items)[0]);
    }
    EXPECT_EQ(firstItems,
              (std::vector<std::string>{"own", "own", "user's", "shared1", "shared2", "shared2"}));

    // A program that carries bases lists only those.
    test::WriteFile(dir / "tarvik", elf + Chain({"s1", "s2"}));
    EXPECT_EQ(Ids(BuildCatalogue(dir / "tarvik")), (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(CatalogueTest, AMissingExecutableSearchesItsFolder) {
    WriteBaseFiles();
    // A missing executable still has its folder searched, and the three base files are found.
    EXPECT_EQ(BuildCatalogue(dir / "gone").Count(), 3);
    EXPECT_TRUE(CatalogueFromFolder(dir / "no-such-folder").Bases.empty());
}

}  // namespace
}  // namespace tarvik
