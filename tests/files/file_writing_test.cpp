/*
 * Tests the two ways of writing in kWays, WriteFile and CopyIntoFile, for how they put bytes at a
 * target. Neither writes through links planted beside the target, and a failed write leaves the
 * old target with nothing else beside it. Descriptors named by /dev/fd or /proc/self/fd are
 * written through, and non-regular files are refused on request. Links in sticky shared folders
 * are followed by the kernel's rule, names up to NAME_MAX work, and the folder is flushed after
 * the rename. An fsync defined here takes the place of the C library's for the whole test program
 * and calls gOnSync first, so one test can record what is flushed and in what order.
 */
#include "files/file_writing.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "support/fixtures.h"

namespace {
// What every fsync of the process was asked to flush, for the test that watches them.
std::function<void(int fd)> gOnSync;
}  // namespace

// Stands in front of the C library's fsync in this test program, which the writer is linked into.
extern "C" int fsync(int fd) {
    // gOnSync is consulted on every call, so it must be cleared before anything it captures goes
    // away.
    if (gOnSync) gOnSync(fd);
    // RTLD_NEXT finds the next fsync in lookup order, the C library's. The static resolves it
    // once, on the first call.
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace tarvik {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory order is unspecified, so the lists compare equal whatever that
    // order is.
    std::sort(names.begin(), names.end());
    return names;
}

// The two ways of writing, each putting bytes into target; the copy reads them from a file
// written beforehand in scratch.
struct Way {
    const char* what;
    std::function<void(const fs::path& target, const std::string& bytes, const fs::path& source)> write;
};

// WriteFile ignores the source path and CopyIntoFile ignores the bytes; both build their target by
// brace initialisation from a path.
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
        // These links point at a file outside the folder. If the writer opened any of them as its
        // work file, victim would change.
        const std::vector<std::string> planted = {"target.new", "target.part", "target.tmp", ".target.new"};
        for (const std::string& name : planted) fs::create_symlink(scratch / "victim", dir / "folder" / name);
        test::WriteFile(scratch / "source", "new text");
        way.write(dir / "folder" / "target", "new text", scratch / "source");
        EXPECT_EQ(test::ReadFile(scratch / "victim"), "mine") << way.what;
        EXPECT_EQ(test::ReadFile(dir / "folder" / "target"), "new text") << way.what;
        std::vector<std::string> expected = planted;
        expected.push_back("target");
        std::sort(expected.begin(), expected.end());
        // Only the planted links and target remain, so no work file was left behind.
        EXPECT_EQ(FileNames(dir / "folder"), expected) << way.what << ": nothing is left beside the target";
    }
}

// A file-size limit stands in for a full disk: the write fails part of the way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Only the soft limit drops; the hard limit is kept from saved_, so the destructor can
        // raise the soft limit back.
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
            // Scoped so the limit is lifted before the checks and before the next way writes its 1
            // MiB source.
            const FileSizeLimit limit(1 << 16);
            try {
                // 1 MiB against a 64 KiB limit fails part of the way through; reaching the next
                // line means nothing was thrown.
                way.write(dir / "target", bytes, scratch / "source");
                ADD_FAILURE() << way.what << " wrote past the limit";
            } catch (const FileError& error) {
                // The error names the target, not any work file.
                EXPECT_EQ(std::string(error.what()),
                          "cannot write " + (dir / "target").string() + ": File too large")
                    << way.what;
            }
        }
        EXPECT_EQ(test::ReadFile(dir / "target"), "old") << way.what;
        // After the failure the old target is the folder's only entry.
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"target"}) << way.what;
    }
}

TEST(WriteFile, ADescriptorOfOursIsWrittenThroughAtItsOffset) {
    test::TempDir dir;
    test::WriteFile(dir / "log", "before\n");
    // O_APPEND puts every write at the file's end; O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int appending = open((dir / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    struct stat before;
    ASSERT_EQ(stat((dir / "log").c_str(), &before), 0);
    // Both names lead to the descriptor's file. The writes land at its end in call order, and the
    // inode stays the same.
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
    // The link resolves through /proc to the pipe's write end, which can be reached only through
    // that descriptor.
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipe[1]), dir / "to-pipe");
    WriteFile({dir / "to-pipe"}, "through a link");
    close(pipe[1]);
    char received[64] = {};
    // 14 is the length of "through a link"; the zeroed buffer keeps the text read in terminated
    // for EXPECT_STREQ.
    EXPECT_EQ(read(pipe[0], received, sizeof received), 14);
    close(pipe[0]);
    EXPECT_STREQ(received, "through a link");

    try {
        // Descriptor 999 is not open here, so the write fails with EBADF's text.
        WriteFile({"/dev/fd/999"}, "x");
        ADD_FAILURE() << "wrote to a descriptor that is not open";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot write /dev/fd/999: Bad file descriptor");
    }
}

// Returns the error text of the call, or an empty string when it throws nothing. Exceptions of
// other types pass through.
std::string ErrorOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const FileError& error) {
        return error.what();
    }
    return "";
}

TEST(WriteFile, OnlyARegularFileRefusesAnythingElseOnItsOwnLook) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    fs::create_symlink("/dev/null", dir / "to-null");
    test::WriteFile(dir / "old", "old");
    // The WriteTarget is built from a path, and RegularFileOnly is set before the write.
    const auto regularOnly = [](const fs::path& path) {
        WriteTarget target(path);
        target.RegularFileOnly = true;
        return target;
    };
    // A FIFO, a device, a link to the device and a pipe's descriptor name are all refused with the
    // same message.
    for (const fs::path& refused : {dir / "pipe", fs::path("/dev/null"), dir / "to-null",
                                    fs::path("/dev/fd/" + std::to_string(pipe[1]))}) {
        // A FIFO without a reader would hold the write for ever: it is never opened.
        EXPECT_EQ(ErrorOf([&] { WriteFile(regularOnly(refused), "x"); }),
                  "cannot write " + refused.string() + ": not a regular file");
    }
    close(pipe[0]);
    close(pipe[1]);
    // Replacing an existing regular file and creating a missing one both pass.
    WriteFile(regularOnly(dir / "old"), "new");
    WriteFile(regularOnly(dir / "fresh"), "fresh");
    EXPECT_EQ(test::ReadFile(dir / "old"), "new");
    EXPECT_EQ(test::ReadFile(dir / "fresh"), "fresh");
    EXPECT_EQ(ErrorOf([&] { WriteFile({dir / "to-null"}, "x"); }), "")
        << "without the option a device takes the bytes";
}

// A link in a folder such as /tmp (sticky, everyone may write) is followed as the kernel's
// fs.protected_symlinks follows one: when its owner is the user or the folder's owner.
struct LinkInFolder {
    const char* what;
    mode_t folderMode;
    bool folderOwnedByOther;
    bool linkOwnedByOther;
    bool followed;
};

// A uid other than root's, which runs this test.
constexpr uid_t kOtherUser = 4242;

TEST(WriteFile, ALinkAnotherUserPlantsInASharedStickyFolderIsNotFollowed) {
    // chown to kOtherUser needs root, so the user in every case below is root.
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    // Only the first case is refused: there the link's owner is neither the user nor the folder's
    // owner, and the folder is sticky and writable by all. Dropping the sticky bit (00777) or
    // write for others (01775) lets the same link be followed.
    const LinkInFolder cases[] = {
        {"another's link in a shared sticky folder", 01777, false, true, false},
        {"the folder owner's link", 01777, true, true, true},
        {"the user's own link", 01777, false, false, true},
        {"the user's link in another's folder", 01777, true, false, true},
        {"a folder that is not sticky", 00777, false, true, true},
        {"a sticky folder others may not write", 01775, false, true, true},
    };
    for (const LinkInFolder& c : cases) {
        const char* what = c.what;
        test::TempDir dir;
        const fs::path shared = dir / "shared";
        fs::create_directory(shared);
        // chmod sets the sticky and write bits the case asks for, since create_directory leaves
        // them to the umask.
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        if (c.folderOwnedByOther) {
            ASSERT_EQ(chown(shared.c_str(), kOtherUser, kOtherUser), 0);
        }
        test::WriteFile(dir / "victim", "mine");
        fs::create_symlink(dir / "victim", shared / "report.txt");
        if (c.linkOwnedByOther) {
            // lchown changes the link itself, not the victim it points to.
            ASSERT_EQ(lchown((shared / "report.txt").c_str(), kOtherUser, kOtherUser), 0);
        }
        const std::string error = ErrorOf([&] { WriteFile({shared / "report.txt"}, "new"); });
        if (c.followed) {
            EXPECT_EQ(error, "") << what;
            EXPECT_EQ(test::ReadFile(dir / "victim"), "new") << what;
        } else {
            // A refused link fails with EACCES's text, and neither the victim nor the link is
            // touched.
            EXPECT_EQ(error, "cannot write " + (shared / "report.txt").string() + ": Permission denied")
                << what;
            EXPECT_EQ(test::ReadFile(dir / "victim"), "mine") << what;
            EXPECT_TRUE(fs::is_symlink(shared / "report.txt")) << what;
        }
    }
}

TEST(WriteFile, NamesUpToTheLongestAFolderHoldsAreWritten) {
    std::string cyrillic;
    // Each ж is two bytes in UTF-8, so this name is 254 bytes long.
    for (int i = 0; i < 127; ++i) cyrillic += "ж";
    // The names are 247, 248, 255, 254 and 255 bytes long; the last mixes one two-byte letter with
    // 253 one-byte ones.
    for (const std::string& name : {std::string(247, 'a'), std::string(248, 'b'), std::string(NAME_MAX, 'c'),
                                    cyrillic, "я" + std::string(NAME_MAX - 2, 'd')}) {
        for (const Way& way : kWays) {
            test::TempDir dir;
            test::TempDir scratch;
            test::WriteFile(scratch / "source", "text");
            way.write(dir / name, "text", scratch / "source");
            EXPECT_EQ(test::ReadFile(dir / name), "text") << way.what << ", " << name.size() << " bytes";
            // The second write replaces the file, and the folder still holds only the one name.
            way.write(dir / name, "text", scratch / "source");
            EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{name}) << way.what;
        }
    }
    test::TempDir dir;
    // One byte past NAME_MAX fails with ENAMETOOLONG's text.
    const fs::path tooLong = dir / std::string(NAME_MAX + 1, 'e');
    EXPECT_EQ(ErrorOf([&] { WriteFile({tooLong}, "x"); }),
              "cannot write " + tooLong.string() + ": File name too long");
}

std::string PathOfDescriptor(int fd) {
    std::error_code error;
    // The error_code overload returns an empty path instead of throwing when the link cannot be
    // read.
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

TEST(WriteFile, TheFolderIsFlushedAfterTheRename) {
    test::TempDir dir;
    test::WriteFile(dir / "target", "old");
    std::vector<std::string> synced;
    // Records the path each fsync touched. For a folder it also records target's content at that
    // moment, which shows whether the rename had already happened.
    gOnSync = [&](int fd) {
        synced.push_back(PathOfDescriptor(fd) + (fs::is_directory(PathOfDescriptor(fd))
                                                     ? " holding " + test::ReadFile(dir / "target")
                                                     : ""));
    };
    WriteFile({dir / "target"}, "new");
    // Cleared right after the write and before any ASSERT could return, so the hook never refers
    // to synced after synced is gone.
    gOnSync = nullptr;
    ASSERT_EQ(synced.size(), 2u);
    // The first flush is of a file in dir; only its folder is checked, not its name.
    EXPECT_EQ(fs::path(synced[0]).parent_path(), dir.path()) << "the new file first";
    EXPECT_EQ(synced[1], dir.path().string() + " holding new") << "then its folder, once renamed";
}

}  // namespace
}  // namespace tarvik
