/*
 * Tests the favourites file and the store built on it. ParseFavourites splits each line at its
 * first tab into a base id and a text, converts both to code page 1251, and collects the lines it
 * cannot read. FormatFavourites writes the same form back. A Favourites store reads its file once
 * when built. Each Toggle adds or removes one entry and rewrites the whole file, changing nothing
 * in memory when that write fails. FavouritesPath chooses the file's location from XDG_DATA_HOME
 * or HOME.
 */
#include "reader/favourites.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

using test::Cp1251;

struct ParseCase {
    std::string what;
    std::string file;
    std::vector<Favourite> favourites;  // UTF-8 here, code page 1251 in the parse
    std::vector<std::string> rejected;
};

class FavouritesFile : public testing::TestWithParam<ParseCase> {};

TEST_P(FavouritesFile, ReadsEachLineAsIdTabText) {
    std::vector<std::string> rejected;
    std::vector<Favourite> expected;
    // Expectations are written in UTF-8 and converted, since the parse yields code page 1251.
    for (const Favourite& f : GetParam().favourites) expected.push_back({Cp1251(f.BaseId), Cp1251(f.Item)});
    EXPECT_EQ(ParseFavourites(GetParam().file, &rejected), expected);
    EXPECT_EQ(rejected, GetParam().rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FavouritesFile,
    testing::Values(
        ParseCase{"line breaks and tabs in the text stay",
                  "kot\tКот|учёный\tв тапках\n",
                  {{"kot", "Кот|учёный\tв тапках"}},
                  {}},
        ParseCase{"windows line ends and a last line without one",
                  "a\tодин\r\nb\tдва",
                  {{"a", "один"}, {"b", "два"}},
                  {}},
        ParseCase{"empty lines are skipped, an empty text is kept", "\n\na\t\n\r\n", {{"a", ""}}, {}},
        ParseCase{
            "a line without a tab is no favourite", "просто строка\na\tx\n", {{"a", "x"}}, {"просто строка"}},
        ParseCase{"bad UTF-8 is no favourite", "a\t\xFF\xFE\n", {}, {"a\t\xFF\xFE"}},
        ParseCase{"a character the code page lacks", "a\tкот 🐈\n", {}, {"a\tкот 🐈"}}),
    test::NameByWhat());

TEST(FavouritesFile, WritesWhatItReads) {
    const std::vector<Favourite> favourites = {{Cp1251("цитаты"), Cp1251("Сказал|и сделал")}, {"b", ""}};
    const std::string text = FormatFavourites(favourites);
    EXPECT_EQ(text, "цитаты\tСказал|и сделал\nb\t\n");
    // The written text parses back to the same favourites.
    EXPECT_EQ(ParseFavourites(text), favourites);
}

TEST(FavouritesStore, KeepsTheOrderAddedAndWritesEveryChange) {
    test::TempDir dir;
    // The tarvik folder does not exist yet; the first write has to make it.
    const auto file = dir / "tarvik" / "favourites.txt";
    Favourites store(file);
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(store.ChangedOn(), "");
    const Favourite first{"a", Cp1251("первый")};
    const Favourite second{"b", Cp1251("второй|текст")};
    // Toggle returns true once the file has been written; for an entry not yet stored it adds it.
    EXPECT_TRUE(store.Toggle(second));
    EXPECT_TRUE(store.Toggle(first));
    // The file lists entries in the order they were added.
    EXPECT_EQ(test::ReadFile(file), "b\tвторой|текст\na\tпервый\n");
    EXPECT_TRUE(store.Contains(first));
    // Empty until a change, then a 10-character date.
    EXPECT_EQ(store.ChangedOn().size(), 10u) << store.ChangedOn();

    // Toggling a stored entry removes it, and a new store reading the same file sees only the
    // first entry.
    EXPECT_TRUE(store.Toggle(second));
    EXPECT_FALSE(store.Contains(second));
    EXPECT_EQ(Favourites(file).List(), std::vector<Favourite>{first});
}

TEST(FavouritesStore, KeepsTheLinesItCannotReadWhenItWritesTheFile) {
    test::TempDir dir;
    test::WriteFile(dir / "favourites.txt", "# мои\na\tx\n");
    Favourites store(dir / "favourites.txt");
    EXPECT_TRUE(store.Toggle({"b", "y"}));
    // Lines it could not read are kept but written after the favourites, not where they were.
    EXPECT_EQ(test::ReadFile(dir / "favourites.txt"), "a\tx\nb\ty\n# мои\n");
}

TEST(FavouritesStore, ChangesNothingItCannotWrite) {
    test::TempDir dir;
    test::WriteFile(dir / "file", "");
    // The parent path is a regular file, so the write fails. Toggle returns false and leaves the
    // list empty.
    Favourites unwritable(dir / "file" / "favourites.txt");
    EXPECT_FALSE(unwritable.Toggle({"a", "x"}));
    EXPECT_TRUE(unwritable.List().empty());

    Favourites store(dir / "favourites.txt");
    // A carriage return, line feed or zero byte in the text, or a tab in the id, would break the
    // one-line form. CanKeep refuses such entries before anything is written.
    for (const Favourite& bad : {Favourite{"a", "two\r\nlines"}, Favourite{"a", "lone\nfeed"},
                                 Favourite{"a", std::string("zero\0byte", 9)}, Favourite{"a\tb", "x"}}) {
        EXPECT_FALSE(CanKeep(bad));
        EXPECT_FALSE(store.Toggle(bad));
    }
    EXPECT_TRUE(store.List().empty());
}

TEST(FavouritesStore, AFileItCannotReadGivesNoFavouritesSaysWhyAndIsNeverWrittenOver) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // A FIFO is not a regular file, so it is refused rather than read.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    test::WriteFile(dir / "large", std::string(kMaxFavouritesFileBytes + 1, 'x'));
    const std::string path = dir.path().string();
    struct Case {
        std::string name;
        std::string error;
    };
    for (const Case& c :
         {Case{"folder", "cannot read " + path + "/folder: Is a directory"},
          Case{"fifo", "cannot read " + path + "/fifo: not a regular file"},
          Case{"large", "cannot read " + path + "/large: it holds more than 16777216 bytes"}}) {
        Favourites store(dir / c.name);
        EXPECT_TRUE(store.List().empty()) << c.name;
        EXPECT_EQ(store.LoadError(), c.error);
        // A store that failed to read its file refuses every change, so the file is never written
        // over. The checks after the loop confirm the large file and the FIFO are untouched.
        EXPECT_FALSE(store.Toggle({"a", "x"})) << c.name;
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "large"), std::uintmax_t{kMaxFavouritesFileBytes} + 1);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_EQ(Favourites(dir / "missing.txt").LoadError(), "") << "no file yet is no error";
}

TEST(FavouritesStore, LivesInTheUsersDataFolder) {
    // Each ScopedEnvironment restores the variable when its scope ends.
    const test::ScopedEnvironment home("HOME", "/home/reader");
    {
        const test::ScopedEnvironment data("XDG_DATA_HOME", "/data");
        EXPECT_EQ(FavouritesPath(), "/data/tarvik/favourites.txt");
    }
    {
        // A relative XDG_DATA_HOME is ignored, and the path falls back to HOME/.local/share.
        const test::ScopedEnvironment data("XDG_DATA_HOME", "relative");
        EXPECT_EQ(FavouritesPath(), "/home/reader/.local/share/tarvik/favourites.txt");
        const test::ScopedEnvironment noHome("HOME", "");
        // With HOME also empty, there is no user folder to use, so the path is empty.
        EXPECT_EQ(FavouritesPath(), "") << "no folder of the user's, no favourites file";
    }
}

}  // namespace
}  // namespace tarvik
