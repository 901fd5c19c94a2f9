/*
 * Checks ReadWholeFile's cap and its kind check through a table of cases. Outcome turns each
 * result into one string, so successes and FileErrors compare alike. The cap is inclusive: 100
 * bytes are read under a cap of 100, and zero bytes under a cap of 0.
 */
#include "files/file_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/file_error.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

// The error ReadWholeFile throws, or "(read N bytes)".
std::string Outcome(const std::filesystem::path& path, std::int64_t maxBytes, ReadableKind kind) {
    // A successful read becomes "(read N bytes)", so any byte count compares as text against the
    // error cases.
    try {
        return "(read " + std::to_string(ReadWholeFile(path, maxBytes, kind).size()) + " bytes)";
    } catch (const FileError& error) {
        return error.what();
    }
}

TEST(ReadWholeFile, ReadsUpToItsCapAndRefusesWhatIsNoFileOfTheKindAsked) {
    test::TempDir dir;
    test::WriteFile(dir / "hundred", std::string(100, 'x'));
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The folder's path as text, used to build the expected messages.
    const std::string path = dir.path().string();
    struct Case {
        std::filesystem::path path;
        std::int64_t maxBytes;
        ReadableKind kind;
        std::string outcome;
    };
    const Case cases[] = {
        {dir / "hundred", 100, ReadableKind::RegularFile, "(read 100 bytes)"},
        {dir / "hundred", 99, ReadableKind::RegularFile,
         "cannot read " + path + "/hundred: it holds more than 99 bytes"},
        {dir / "missing", 100, ReadableKind::RegularFile,
         "cannot read " + path + "/missing: No such file or directory"},
        {dir.path(), 100, ReadableKind::AnyFile, "cannot read " + path + ": Is a directory"},
        // A FIFO nobody writes to would block the reader for good.
        {dir / "fifo", 100, ReadableKind::RegularFile, "cannot read " + path + "/fifo: not a regular file"},
        // An endless source stops one byte past the cap.
        {"/dev/zero", 1 << 20, ReadableKind::AnyFile,
         "cannot read /dev/zero: it holds more than 1048576 bytes"},
        {"/dev/null", 0, ReadableKind::AnyFile, "(read 0 bytes)"},
    };
    // Each case runs on its own, so one failing case does not hide the rest.
    for (const Case& c : cases) EXPECT_EQ(Outcome(c.path, c.maxBytes, c.kind), c.outcome);
}

}  // namespace
}  // namespace tarvik
