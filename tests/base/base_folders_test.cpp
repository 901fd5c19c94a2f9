/*
 * Checks how DataBasesFolders and UserBasesFolder derive the bases folders from XDG_DATA_HOME,
 * HOME and XDG_DATA_DIRS. Each case sets the three variables for the test's span and compares the
 * folder lists as strings. The user's folder, when there is one, comes first in DataBasesFolders,
 * followed by the shared folders in the order of XDG_DATA_DIRS, each with tarvik/bases appended.
 */
#include "base/base_folders.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tarvik {
namespace {

// One environment: the values of the three variables and the folders expected from them.
struct Environment {
    std::string what;
    std::string dataHome;
    std::string home;
    std::string dataDirs;
    std::string user;                 // UserBasesFolder(), empty for none
    std::vector<std::string> shared;  // the rest of DataBasesFolders()
};

class BaseFolders : public ::testing::TestWithParam<Environment> {};

TEST_P(BaseFolders, ComeFromTheXdgVariablesAndTheirDefaults) {
    const Environment& environment = GetParam();
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", environment.dataHome);
    const test::ScopedEnvironment home("HOME", environment.home);
    const test::ScopedEnvironment dataDirs("XDG_DATA_DIRS", environment.dataDirs);
    std::vector<std::string> folders;
    for (const std::filesystem::path& folder : DataBasesFolders()) folders.push_back(folder.string());
    std::vector<std::string> expected = environment.shared;
    if (!environment.user.empty()) expected.insert(expected.begin(), environment.user);
    EXPECT_EQ(folders, expected);
    // No user folder shows as an empty string, through value_or.
    EXPECT_EQ(UserBasesFolder().value_or("").string(), environment.user);
}

// In "defaults" the empty XDG_DATA_HOME gives HOME/.local/share and the empty XDG_DATA_DIRS gives
// /usr/local/share then /usr/share; in the third case the relative "data" falls back to the HOME
// default, and of "share", the empty entry, "/a" and ".", only /a is kept; with neither HOME nor
// XDG_DATA_HOME there is no user folder.
INSTANTIATE_TEST_SUITE_P(Cases, BaseFolders,
                         ::testing::Values(Environment{"set",
                                                       "/u/data",
                                                       "/u/home",
                                                       "/a:/b/c",
                                                       "/u/data/tarvik/bases",
                                                       {"/a/tarvik/bases", "/b/c/tarvik/bases"}},
                                           Environment{
                                               "defaults",
                                               "",
                                               "/u/home",
                                               "",
                                               "/u/home/.local/share/tarvik/bases",
                                               {"/usr/local/share/tarvik/bases", "/usr/share/tarvik/bases"}},
                                           Environment{"relative and empty folders left out",
                                                       "data",
                                                       "/u/home",
                                                       "share::/a:.",
                                                       "/u/home/.local/share/tarvik/bases",
                                                       {"/a/tarvik/bases"}},
                                           Environment{"no home", "", "", "/a", "", {"/a/tarvik/bases"}}),
                         test::NameByWhat());

}  // namespace
}  // namespace tarvik
