/*
 * Exercises the tool's random, find and check commands over one folder of four packed bases: three
 * ordinary ones of 1, 3 and 6 items, and one with options=obscene. The tests check the printed
 * shares (-f), draws counted over many seeds, filters by item length, base selection by obscenity,
 * and find across all bases. A parameterized fixture breaks base b in three ways and checks that
 * the failure is reported once, that b is left out of the draw, and that check names the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

using test::Tool;

// Three bases of 1, 3 and 6 items of growing length, and one marked obscene, in one folder.
class AcrossBases : public ::testing::Test {
protected:
    // Item lengths in characters: a has one of 5; b has 1, 2 and "б|б|б"; c has 1 through 6; d has
    // two items and is marked obscene.
    void SetUp() override {
        Pack("a", "id=a\nname=Первая\n\nааааа\n");
        Pack("b", "id=b\nname=Вторая\n\nб\nбб\nб|б|б\n");
        Pack("c", "id=c\nname=Третья\n\nв\nвв\nввв\nвввв\nввввв\nвввввв\n");
        Pack("d", "id=d\nname=Грубая\noptions=obscene\n\nсука\nбля буду\n");
    }
    // Writes the source as id.txt and packs it to id.trv in the same folder, so each file name
    // matches its base id.
    void Pack(const std::string& id, const std::string& source) {
        test::WriteFile(dir / (id + ".txt"), source);
        Tool({"pack", (dir / (id + ".txt")).string(), "-o", (dir / (id + ".trv")).string()});
    }
    std::string folder() const { return dir.path().string(); }
    // How often each base is drawn over seeds 0..n-1.
    std::map<std::string, int> Draws(int n, const std::string& flag = "-c") {
        std::map<std::string, int> draws;
        for (int seed = 0; seed < n; ++seed) {
            const std::string out = Tool({"random", folder(), "-c", flag, "--seed", std::to_string(seed)});
            ++draws[out.substr(0, out.find('\n'))];
        }
        return draws;
    }
    test::TempDir dir;
};

TEST_F(AcrossBases, RandomWeighsEachBaseByItsItemCount) {
    // Weighted shares are each base's item count over the total: 1, 3 and 6 of 10 give 10%, 30%
    // and 60%. With -e the three bases get a third each. d does not appear, because obscene bases
    // are left out by default.
    EXPECT_EQ(Tool({"random", folder(), "-f"}), " 10.00%\ta\n 30.00%\tb\n 60.00%\tc\n");
    EXPECT_EQ(Tool({"random", folder(), "-f", "-e"}), " 33.33%\ta\n 33.33%\tb\n 33.33%\tc\n");
    const std::map<std::string, int> weighted = Draws(600);
    EXPECT_EQ(weighted.size(), 3u) << "the obscene base is left out";
    // The expected counts over 600 seeds are 60, 180 and 360; the tolerance of 40 allows for
    // sampling spread.
    EXPECT_NEAR(weighted.at("a"), 60, 40);
    EXPECT_NEAR(weighted.at("b"), 180, 40);
    EXPECT_NEAR(weighted.at("c"), 360, 40);
    const std::map<std::string, int> equal = Draws(600, "-e");
    for (const char* base : {"a", "b", "c"}) EXPECT_NEAR(equal.at(base), 200, 40) << base;
    // A seed repeats its draw.
    EXPECT_EQ(Tool({"random", folder(), "--seed", "42"}), Tool({"random", folder(), "--seed", "42"}));
}

TEST_F(AcrossBases, RandomChoosesBasesByTheirObscenityAndItemsByTheirLength) {
    // -o keeps only the obscene base. -a keeps all four, 1+3+6+2 = 12 items, so a gets 1/12 =
    // 8.33% and d gets 2/12 = 16.67%.
    EXPECT_EQ(Tool({"random", folder(), "-f", "-o"}), "100.00%\td\n");
    EXPECT_EQ(Tool({"random", folder(), "-f", "-a"}), "  8.33%\ta\n 25.00%\tb\n 50.00%\tc\n 16.67%\td\n");
    // -s -n 4 keeps items of at most 4 characters: "сука" passes and "бля буду" does not. --stars
    // shows that item as "с*ка".
    EXPECT_EQ(Tool({"random", folder(), "-o", "--stars", "-s", "-n", "4", "--seed", "1"}), "с*ка\n");
    // b's third item is "б|б|б": five characters, three lines.
    EXPECT_EQ(Tool({"random", folder(), "-f", "-s", "-n", "3"}), " 40.00%\tb\n 60.00%\tc\n");
    // -l keeps items longer than n. With n = 3, a has one such item, b has one ("б|б|б"), and c
    // has three, giving 1, 1 and 3 of 5 items.
    EXPECT_EQ(Tool({"random", folder(), "-f", "-l", "-n", "3"}), " 20.00%\ta\n 20.00%\tb\n 60.00%\tc\n");
    for (int seed = 0; seed < 40; ++seed) {
        const std::string shortOne =
            Tool({"random", folder(), "-s", "-n", "2", "--seed", std::to_string(seed)});
        // Each Cyrillic letter takes two bytes in UTF-8, so at most two letters plus the newline
        // is 5 bytes.
        EXPECT_LE(shortOne.size(), 2 * 2 + 1u) << shortOne;  // two Cyrillic letters, a line end
        const std::string longOne =
            Tool({"random", folder(), "-l", "-n", "5", "--seed", std::to_string(seed)});
        // Only "вввввв" is longer than 5, so every seed must draw it.
        EXPECT_EQ(longOne, "вввввв\n");
    }
    // --base 1 is b, whose only item longer than 4 is "б|б|б". With -c the base id comes first,
    // then the item split into its three lines.
    EXPECT_EQ(Tool({"random", folder(), "-l", "-n", "4", "--seed", "0", "-c", "--base", "1"}),
              "b\nб\nб\nб\n");
    // No item in any base is longer than 6 characters.
    EXPECT_EQ(test::Failure({"random", folder(), "-l", "-n", "6"}), "no base holds an item to draw");
    EXPECT_EQ(test::Failure({"random", folder(), "-s", "-l"}),
              "-s and -l exclude each other; see tarvik-base help random");
    EXPECT_EQ(test::Failure({"random", folder(), "-o", "-a"}),
              "-o and -a exclude each other; see tarvik-base help random");
}

TEST_F(AcrossBases, FindAllSearchesEveryBaseInCatalogueOrder) {
    // Each match prints as base index, tab, item index: b's items 0, 1 and 2, and item 1 of the
    // obscene base 3. The obscene base is searched here, unlike in random.
    EXPECT_EQ(Tool({"find", "--all", folder(), "б*"}), "1\t0\n1\t1\n1\t2\n3\t1\n");
    // With --text and without -c, matched item texts are separated by "%" lines.
    EXPECT_EQ(Tool({"find", "--all", folder(), "ввввв", "--text"}), "ввввв\n%\nвввввв\n");
    // With -c the base name comes first, and an item holding "|" prints as separate lines.
    EXPECT_EQ(Tool({"find", "--all", "-c", "--text", folder(), "б|б"}), "Вторая\nб\nб\nб\n");
    EXPECT_EQ(Tool({"find", "--all", "--text", "-c", folder(), "*бб*"}), "Вторая\nбб\n");
    // Status 1 means nothing matched.
    EXPECT_EQ(test::RunToolWith({"find", "--all", folder(), "ёж"}).Status, 1);
    EXPECT_EQ(test::Failure({"find", folder(), "--text", "б"}),
              "--text and -c go with --all; see tarvik-base help find");

    // A base that fails to load is told; the others are still searched, and the status is 2.
    std::string damaged = test::ReadFile(dir / "a.trv");
    // Flipping one bit of the last byte damages a's items. Because a contributed no matches, the
    // output is unchanged; stderr names base 0, and the status is 2.
    damaged.back() ^= 1;
    test::WriteFile(dir / "a.trv", damaged);
    const test::ToolRun run = test::RunToolWith({"find", "--all", folder(), "б"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "1\t0\n1\t1\n1\t2\n3\t1\n");
    EXPECT_EQ(run.Err,
              "tarvik-base: base 0 fails to load: the items in " + folder() + "/a.trv are damaged\n");
}

// One broken base file among the others, and why it fails.
struct Breaking {
    // A label that also names the test case through test::NameByWhat.
    std::string what;
    // Changes b.trv in the folder after the fixture has packed it.
    std::function<void(const std::filesystem::path& dir)> breakIt;
    // The expected reason; the placeholder DIR is replaced by the folder path in Why.
    std::string why;  // DIR for the folder
};

class OneBrokenBase : public AcrossBases, public ::testing::WithParamInterface<Breaking> {
protected:
    // Replaces the first "DIR" in the reason with the folder path.
    std::string Why() const {
        std::string why = GetParam().why;
        why.replace(why.find("DIR"), 3, folder());
        return why;
    }
};

TEST_P(OneBrokenBase, IsToldAndLeftOutOfTheDrawAndTheCheckSaysWhy) {
    // With b (base 1) broken, a and c remain with 1 and 6 items, so the shares are 1/7 = 14.29%
    // and 6/7 = 85.71%. The status stays 0.
    GetParam().breakIt(dir.path());
    const std::string told = "tarvik-base: base 1 fails to load: " + Why() + "\n";
    const test::ToolRun shares = test::RunToolWith({"random", folder(), "-f"});
    EXPECT_EQ(shares.Status, 0);
    EXPECT_EQ(shares.Out, " 14.29%\ta\n 85.71%\tc\n");
    EXPECT_EQ(shares.Err, told);
    int toldOnce = 0;
    // Every one of 20 seeded draws must pick a or c. Any stderr output must be exactly the one
    // report about base 1. toldOnce counts the runs that gave that report.
    for (int seed = 0; seed < 20; ++seed) {
        const test::ToolRun run =
            test::RunToolWith({"random", folder(), "-c", "--seed", std::to_string(seed)});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(run.Out.rfind("a\n", 0) == 0 || run.Out.rfind("c\n", 0) == 0) << run.Out;
        if (!run.Err.empty()) {
            EXPECT_EQ(run.Err, told);
            ++toldOnce;
        }
    }
    EXPECT_GT(toldOnce, 0) << "some draw met the broken base";
    // check exits with 1, and b's line carries the same reason after "fails to load:".
    const test::ToolRun check = test::RunToolWith({"check", folder()});
    EXPECT_EQ(check.Status, 1);
    EXPECT_NE(check.Out.find("\tfails to load: " + Why() + "\n"), std::string::npos) << check.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneBrokenBase,
    ::testing::Values(Breaking{"damaged",
                               [](const std::filesystem::path& dir) {
                                   std::string bytes = test::ReadFile(dir / "b.trv");
                                   // Flipping one bit of the last byte damages the items.
                                   bytes.back() ^= 1;
                                   test::WriteFile(dir / "b.trv", bytes);
                               },
                               "the items in DIR/b.trv are damaged"},
                      Breaking{"named otherwise than its id",
                               [](const std::filesystem::path& dir) {
                                   // The file keeps its contents, but its name no longer matches
                                   // id b.
                                   std::filesystem::rename(dir / "b.trv", dir / "b2.trv");
                               },
                               "no file in DIR is named b.trv, and the reader finds a base file by its id"},
                      Breaking{"cut short",
                               [](const std::filesystem::path& dir) {
                                   const std::string bytes = test::ReadFile(dir / "b.trv");
                                   // Dropping the last three bytes leaves the items running past
                                   // the end of the file.
                                   test::WriteFile(dir / "b.trv", bytes.substr(0, bytes.size() - 3));
                               },
                               "DIR/b.trv is cut short: its items run past the end of the file"}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
