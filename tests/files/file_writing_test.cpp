#include "files/file_writing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The two ways of writing, each putting bytes into target; the copy reads them from a file
// written beforehand in scratch.
struct Way {
    const char* what;
    std::function<void(const fs::path& target, const std::string& bytes, const fs::path& source)> write;
};

const Way kWays[] = {
    {"WriteFile",
     [](const fs::path& target, const std::string& bytes, const fs::path&) { WriteFile({target}, bytes); }},
    {"CopyIntoFile", [](const fs::path& target, const std::string&,
                        const fs::path& source) { CopyIntoFile({target}, source); }},
};

TEST(WriteFile, ALinkPlantedBesideTheTargetIsNeverWrittenThrough) {
    for (const Way& way : kWays) {
        test::TempDir dir;
        test::TempDir scratch;
        test::WriteFile(scratch / "victim", "mine");
        fs::create_directory(dir / "folder");
        const std::vector<std::string> planted = {"target.new", "target.part", "target.tmp", ".target.new"};
        for (const std::string& name : planted) fs::create_symlink(scratch / "victim", dir / "folder" / name);
        test::WriteFile(scratch / "source", "new text");
        way.write(dir / "folder" / "target", "new text", scratch / "source");
        EXPECT_EQ(test::ReadFile(scratch / "victim"), "mine") << way.what;
        EXPECT_EQ(test::ReadFile(dir / "folder" / "target"), "new text") << way.what;
        std::vector<std::string> expected = planted;
        expected.push_back("target");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(dir / "folder"), expected) << way.what << ": nothing is left beside the target";
    }
}

// A file-size limit stands in for a full disk: the write fails part of the way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

TEST(WriteFile, AWriteThatFailsLeavesTheOldTargetAndNothingBeside) {
    for (const Way& way : kWays) {
        test::TempDir dir;
        test::TempDir scratch;
        test::WriteFile(dir / "target", "old");
        const std::string bytes(1 << 20, 'x');
        test::WriteFile(scratch / "source", bytes);
        {
            const FileSizeLimit limit(1 << 16);
            try {
                way.write(dir / "target", bytes, scratch / "source");
                ADD_FAILURE() << way.what << " wrote past the limit";
            } catch (const FileError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "cannot write " + (dir / "target").string() + ": File too large")
                    << way.what;
            }
        }
        EXPECT_EQ(test::ReadFile(dir / "target"), "old") << way.what;
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"target"}) << way.what;
    }
}

TEST(WriteFile, ADescriptorOfOursIsWrittenThroughAtItsOffset) {
    test::TempDir dir;
    test::WriteFile(dir / "log", "before\n");
    const int appending = open((dir / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    struct stat before;
    ASSERT_EQ(stat((dir / "log").c_str(), &before), 0);
    WriteFile({"/dev/fd/" + std::to_string(appending)}, "one\n");
    WriteFile({"/proc/self/fd/" + std::to_string(appending)}, "two\n");
    close(appending);
    EXPECT_EQ(test::ReadFile(dir / "log"), "before\none\ntwo\n");
    struct stat after;
    ASSERT_EQ(stat((dir / "log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file the descriptor holds is not replaced";

    // A pipe has no name to open again.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipe[1]), dir / "to-pipe");
    WriteFile({dir / "to-pipe"}, "through a link");
    close(pipe[1]);
    char received[64] = {};
    EXPECT_EQ(read(pipe[0], received, sizeof received), 14);
    close(pipe[0]);
    EXPECT_STREQ(received, "through a link");

    try {
        WriteFile({"/dev/fd/999"}, "x");
        ADD_FAILURE() << "wrote to a descriptor that is not open";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot write /dev/fd/999: Bad file descriptor");
    }
}

}  // namespace
}  // namespace tarvik
