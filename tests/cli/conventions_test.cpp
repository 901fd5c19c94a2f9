/*
 * Checks tarvik-base's command-line conventions with a table. Each row gives arguments, the exit
 * status, the start of standard output and the whole error line. Before every row, SetUp packs a
 * three-item source into cats.trv in a fresh temporary folder. Args puts that base and folder in
 * place of the BASE and DIR placeholders, and the test runs the tool and compares status, output
 * prefix and error. Rows cover help and version, unknown commands and options, missing values and
 * required options, option spellings, and find's statuses for hits, misses and unreadable files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

// "BASE" and "DIR" in args stand for a packed base of three items and its folder.
struct Convention {
    std::string what;
    std::vector<std::string> args;
    // Exit status the row expects; a mismatch prints the tool's standard error next to the
    // failure.
    int status;
    // Compared as a prefix of that length, so an empty string checks nothing of the output.
    std::string out;  // the start of what is printed
    // Empty means standard error must be empty; DIR here is replaced by the temporary folder
    // before comparing.
    std::string err;  // the whole error line, without "tarvik-base: "
};

class Conventions : public ::testing::TestWithParam<Convention> {
protected:
    // Runs before every row, so each row sees a freshly packed base in its own folder.
    void SetUp() override {
        // A header block, a blank line, then three items; kSource below is this text with the
        // Count=3 line that unpack reports.
        test::WriteFile(dir / "cats.txt", "id=cats\noptions=noshuffle\n\nКот\nпёс\nкит и кот\n");
        // ASSERT stops the row if packing produces any output, because every BASE row depends on
        // this file.
        ASSERT_EQ(test::Tool({"pack", (dir / "cats.txt").string(), "-o", (dir / "cats.trv").string()}), "");
    }
    // Copies the row's arguments and replaces every BASE and DIR in each one, BASE first; for
    // example "DIR/none" becomes the folder's path followed by "/none".
    std::vector<std::string> Args() const {
        std::vector<std::string> args = GetParam().args;
        for (std::string& arg : args) {
            for (const auto& [name, value] :
                 {std::pair<std::string, std::string>{"BASE", (dir / "cats.trv").string()},
                  {"DIR", dir.path().string()}}) {
                // The next search starts after the inserted value, so a path that itself contains
                // BASE or DIR is not rewritten a second time.
                for (std::size_t at = arg.find(name); at != std::string::npos;
                     at = arg.find(name, at + value.size())) {
                    arg.replace(at, name.size(), value);
                }
            }
        }
        return args;
    }
    test::TempDir dir;
};

TEST_P(Conventions, StatusOutputAndError) {
    const test::ToolRun run = test::RunToolWith(Args());
    EXPECT_EQ(run.Status, GetParam().status) << run.Err;
    // Compares only the first out.size() bytes; for example "0\tКот\n" matches the first line of a
    // longer items listing.
    EXPECT_EQ(run.Out.substr(0, GetParam().out.size()), GetParam().out);
    std::string expectedErr = GetParam().err;
    // Only DIR can appear in expected errors; BASE rows are checked through output and status.
    for (std::size_t at = expectedErr.find("DIR"); at != std::string::npos; at = expectedErr.find("DIR")) {
        expectedErr.replace(at, 3, dir.path().string());
    }
    // A non-empty expectation must be the single program-prefixed line ending in a newline.
    EXPECT_EQ(run.Err, expectedErr.empty() ? "" : "tarvik-base: " + expectedErr + "\n");
}

// What unpack writes for cats.trv: the packed source, now carrying Count=3.
const std::string kSource = "id=cats\noptions=noshuffle\nCount=3\n\nКот\nпёс\nкит и кот\n";

// Success and help rows expect status 0. A miss from find expects 1 with no error line, as do the
// open and read failures of list, pack, append and favourites. Usage errors expect 2, and so does
// find on a missing file. In "find --all with hits", each line is a base index and an item index:
// items 0 and 2 match "кот", so the capital in "Кот" does not prevent a hit.
INSTANTIATE_TEST_SUITE_P(
    Table, Conventions,
    ::testing::Values(
        Convention{"version", {"--version"}, 0, "tarvik-base " TARVIK_VERSION "\n", ""},
        Convention{"help", {"--help"}, 0, "Usage: tarvik-base COMMAND", ""},
        Convention{"help word", {"help"}, 0, "Usage: tarvik-base COMMAND", ""},
        Convention{"help for a command", {"help", "pack"}, 0, "Usage: tarvik-base pack SRC", ""},
        Convention{"command help", {"find", "--help"}, 0, "Usage: tarvik-base find PATH", ""},
        Convention{"command help beside other arguments",
                   {"items", "BASE", "--bogus", "--help"},
                   2,
                   "",
                   "unknown option --bogus for items; see tarvik-base help items"},
        Convention{"help for no such command",
                   {"help", "frob"},
                   2,
                   "",
                   "help takes one command name, not frob; see tarvik-base --help"},
        Convention{"no command", {}, 2, "", "no command given; see tarvik-base --help"},
        Convention{"unknown command", {"frob"}, 2, "", "unknown command frob; see tarvik-base --help"},
        Convention{"unknown long option",
                   {"list", "BASE", "--bogus"},
                   2,
                   "",
                   "unknown option --bogus for list; see tarvik-base help list"},
        Convention{"unknown short option",
                   {"items", "-x", "BASE"},
                   2,
                   "",
                   "unknown option -x for items; see tarvik-base help items"},
        Convention{"a flag given a value",
                   {"page", "BASE", "--item", "0", "--night=yes"},
                   2,
                   "",
                   "unknown option --night for page; see tarvik-base help page"},
        Convention{"missing value",
                   {"items", "BASE", "--base"},
                   2,
                   "",
                   "option --base needs a value; see tarvik-base help items"},
        Convention{"too many arguments",
                   {"pack", "a", "b"},
                   2,
                   "",
                   "pack: too many arguments; see tarvik-base help pack"},
        Convention{"required option left out",
                   {"append", "DIR/none", "BASE"},
                   2,
                   "",
                   "append needs --output; see tarvik-base help append"},
        Convention{"first required option left out named",
                   {"import-fortune", "DIR"},
                   2,
                   "",
                   "import-fortune needs --id; see tarvik-base help import-fortune"},
        Convention{"second required option left out named",
                   {"import-fortune", "DIR", "--id", "cats"},
                   2,
                   "",
                   "import-fortune needs --name; see tarvik-base help import-fortune"},
        Convention{"command help without its required option",
                   {"unpack", "BASE", "--help"},
                   0,
                   "Usage: tarvik-base unpack",
                   ""},
        Convention{"bad number",
                   {"items", "BASE", "--base", "x"},
                   2,
                   "",
                   "--base must be a whole number from 0 to 0, not \"x\"; see tarvik-base help items"},
        Convention{"long option with =", {"items", "BASE", "--base=0"}, 0, "0\tКот\n", ""},
        Convention{"unique prefix of a long option", {"items", "BASE", "--ord=5"}, 0, "0\tКот\n", ""},
        Convention{"options before arguments", {"items", "--base", "0", "BASE"}, 0, "0\tКот\n", ""},
        Convention{"short option glued to its value", {"unpack", "BASE", "-o-"}, 0, kSource, ""},
        Convention{"long output option", {"unpack", "BASE", "--output=-"}, 0, kSource, ""},
        Convention{"-- ends the options", {"find", "BASE", "--", "-кот"}, 1, "", ""},
        Convention{"find with hits", {"find", "BASE", "кот"}, 0, "0\n2\n", ""},
        Convention{"find without a hit", {"find", "BASE", "слон"}, 1, "", ""},
        Convention{"find on a missing file",
                   {"find", "DIR/none.trv", "кот"},
                   2,
                   "",
                   "cannot open DIR/none.trv: No such file or directory"},
        Convention{"find --all with hits", {"find", "--all", "DIR", "кот"}, 0, "0\t0\n0\t2\n", ""},
        Convention{"find --all without a hit", {"find", "--all", "DIR", "слон"}, 1, "", ""},
        Convention{"favourites of a file that is not there",
                   {"favourites", "DIR/none.txt"},
                   1,
                   "",
                   "cannot read DIR/none.txt: No such file or directory"},
        Convention{"favourites of two files",
                   {"favourites", "a", "b"},
                   2,
                   "",
                   "favourites: too many arguments; see tarvik-base help favourites"},
        Convention{
            "favourites help", {"favourites", "--help"}, 0, "Usage: tarvik-base favourites [FILE]", ""},
        Convention{"cannot open says why",
                   {"list", "DIR/none"},
                   1,
                   "",
                   "cannot open DIR/none: No such file or directory"},
        Convention{"a folder is no source", {"pack", "DIR"}, 1, "", "cannot read DIR: Is a directory"},
        Convention{"cannot open an executable says why",
                   {"append", "DIR/none", "BASE", "-o", "DIR/out"},
                   1,
                   "",
                   "cannot open DIR/none: No such file or directory"}),
    test::NameByWhat());

}  // namespace
}  // namespace tarvik
