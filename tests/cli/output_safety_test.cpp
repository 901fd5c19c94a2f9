/*
 * Checks that pack and unpack write their output without harming what already sits at the output
 * path. FIFOs, sockets and device nodes are written through and keep their type. Links are
 * followed and stay links while their target is rewritten. New files follow the umask, replaced
 * files keep their mode and owner, and a command's own input is refused. The OutputSafety fixture
 * packs one small base in SetUp, and each test unpacks it to some kind of target with UnpackTo.
 * FIFOs and sockets are read on threads of their own, because the tool's write needs a reader at
 * the other end while it runs.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// The source text that unpack gives back for the fixture's base. It holds a Count=2 line, matching
// the two items, which the packed cats.txt did not have.
const std::string kSource = "id=cats\nCount=2\n\nКот\nпёс\n";

// Returns stat's full st_mode, file-type bits included, so callers can test S_ISFIFO and the like
// or mask with 07777 for the permission bits.
mode_t ModeOf(const fs::path& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_mode;
}

// Reads everything a FIFO receives, on a thread of its own, as `cat fifo` would.
std::future<std::string> DrainFifo(const fs::path& fifo) {
    // The lambda copies the path because callers pass a temporary that dies before the thread
    // runs. Opening a FIFO for reading blocks until a writer opens it, and the read ends at end of
    // file once that writer closes.
    return std::async(std::launch::async, [fifo] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    });
}

// A unix socket listening at path that takes one connection and reads it to its end.
std::future<std::string> ListenOnce(const fs::path& path) {
    // Bind and listen happen here, before the future is returned, so the socket already exists at
    // path when the tool is run.
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The value-initialised address leaves at least the last byte of sun_path zero, so a long path
    // is cut short rather than left unterminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(server, 1), 0);
    return std::async(std::launch::async, [server] {
        // The thread accepts the single connection, reads until the peer closes, then closes both
        // descriptors; get() on the future waits for all of that.
        const int client = accept(server, nullptr, nullptr);
        std::string bytes;
        char chunk[4096];
        for (ssize_t n; (n = read(client, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(n));
        close(client);
        close(server);
        return bytes;
    });
}

class OutputSafety : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir / "cats.txt", "id=cats\n\nКот\nпёс\n");
        // Tool asserts success, so a failed pack fails the test here rather than showing up later
        // as an unpack error.
        test::Tool({"pack", (dir / "cats.txt").string(), "-o", base()});
    }
    std::string base() const { return (dir / "cats.trv").string(); }
    // Unlike test::Tool, RunToolWith does not assert a zero status, so callers check Status
    // themselves.
    test::ToolRun UnpackTo(const fs::path& target) {
        return test::RunToolWith({"unpack", base(), "-o", target.string()});
    }
    test::TempDir dir;
};

TEST_F(OutputSafety, FifosSocketsAndDevicesAreWrittenThroughNeverReplaced) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The reader must be waiting before the unpack, or the tool's open of the FIFO would block
    // with nobody to read.
    std::future<std::string> fifo = DrainFifo(dir / "fifo");
    EXPECT_EQ(UnpackTo(dir / "fifo").Status, 0);
    EXPECT_EQ(fifo.get(), kSource);
    // Still a FIFO afterwards, so the tool wrote into it rather than putting a regular file in its
    // place.
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "fifo")));

    std::future<std::string> socket = ListenOnce(dir / "socket");
    EXPECT_EQ(UnpackTo(dir / "socket").Status, 0);
    EXPECT_EQ(socket.get(), kSource);
    EXPECT_TRUE(S_ISSOCK(ModeOf(dir / "socket")));

    // A link to a FIFO reaches the FIFO too.
    fs::create_symlink("fifo", dir / "to-fifo");
    // The first future was consumed by get(), so a fresh reader is started for the write through
    // the link.
    fifo = DrainFifo(dir / "fifo");
    EXPECT_EQ(UnpackTo(dir / "to-fifo").Status, 0);
    EXPECT_EQ(fifo.get(), kSource);
    EXPECT_TRUE(fs::is_symlink(dir / "to-fifo"));

    // As root, a device node in the folder: the null device swallows the text and stays one.
    if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
    EXPECT_EQ(UnpackTo(dir / "null").Status, 0);
    EXPECT_TRUE(S_ISCHR(ModeOf(dir / "null")));
    // A second device node, whose writes fail with No space left on device as the expectation
    // shows. The error is reported and the node stays a character device.
    if (mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        EXPECT_EQ(test::Failure({"unpack", base(), "-o", (dir / "full").string()}),
                  "cannot write " + (dir / "full").string() + ": No space left on device");
        EXPECT_TRUE(S_ISCHR(ModeOf(dir / "full")));
    }
}

TEST_F(OutputSafety, ALinkKeepsPointingAtItsReplacedTarget) {
    fs::create_directory(dir / "real");
    test::WriteFile(dir / "real" / "out.txt", "old");
    // 0666 masked by 022 gives 0644 and masked by 077 gives 0600, so neither gives 0604; finding
    // 0604 afterwards shows the mode was carried over.
    ASSERT_EQ(chmod((dir / "real" / "out.txt").c_str(), 0604), 0);
    fs::create_symlink("real/out.txt", dir / "link");
    fs::create_symlink("link", dir / "link-to-link");
    // Two links deep: link-to-link leads to link, which leads to real/out.txt, and both links
    // survive as links.
    EXPECT_EQ(UnpackTo(dir / "link-to-link").Status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-link"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(test::ReadFile(dir / "real" / "out.txt"), kSource);
    EXPECT_EQ(ModeOf(dir / "real" / "out.txt") & 07777, 0604u);
    // Only out.txt remains in real, so no work file made beside the target is left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1) << "nothing left beside the target";

    // A dangling link gets its target made.
    fs::create_symlink("real/new.txt", dir / "dangling");
    EXPECT_EQ(UnpackTo(dir / "dangling").Status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(test::ReadFile(dir / "real" / "new.txt"), kSource);
}

TEST_F(OutputSafety, NewFilesFollowTheUmaskAndReplacedOnesKeepModeAndOwner) {
    // The umask belongs to the process and RunToolWith runs the tool in this process, so the tool
    // sees 077. saved is put back before any check.
    const mode_t saved = umask(077);
    EXPECT_EQ(UnpackTo(dir / "new.txt").Status, 0);
    test::WriteFile(dir / "prog", test::MakeElf(3000));
    EXPECT_EQ(
        test::RunToolWith({"append", (dir / "prog").string(), base(), "-o", (dir / "copy").string()}).Status,
        0);
    umask(022);
    EXPECT_EQ(UnpackTo(dir / "new-022.txt").Status, 0);
    umask(saved);
    // The expected modes are 0666 or 0777 masked by the umask in force: 0666 & ~077 = 0600, 0777 &
    // ~077 = 0700 for the executable copy, and 0666 & ~022 = 0644.
    EXPECT_EQ(ModeOf(dir / "new.txt") & 07777, 0600u);
    EXPECT_EQ(ModeOf(dir / "copy") & 07777, 0700u) << "an executable copy can be run";
    EXPECT_EQ(ModeOf(dir / "new-022.txt") & 07777, 0644u);

    test::WriteFile(dir / "kept.txt", "old");
    ASSERT_EQ(chmod((dir / "kept.txt").c_str(), 0640), 0);
    // Changing the owner needs root, so runs without root check only the content and the mode.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((dir / "kept.txt").c_str(), 65534, 65534), 0);
    }
    // Replacing an existing regular file keeps its 0640 mode and, under root, its uid and gid.
    EXPECT_EQ(UnpackTo(dir / "kept.txt").Status, 0);
    EXPECT_EQ(test::ReadFile(dir / "kept.txt"), kSource);
    struct stat status;
    ASSERT_EQ(stat((dir / "kept.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
}

TEST_F(OutputSafety, TheCommandsOwnInputsAreNeverOverwritten) {
    const std::string before = test::ReadFile(base());
    // Writing over the base being read is refused, and the later ReadFile shows the base
    // unchanged.
    EXPECT_EQ(test::Failure({"unpack", base(), "-o", base()}),
              "will not write " + base() + ": it is one of the command's inputs");
    fs::create_symlink("cats.trv", dir / "alias.trv");
    // Here the input is the folder holding cats.trv and the output is a link to that file, so the
    // check sees through the link to a base found by reading the folder.
    EXPECT_EQ(test::Failure({"unpack", dir.path().string(), "-o", (dir / "alias.trv").string()}),
              "will not write " + (dir / "alias.trv").string() + ": it is one of the command's inputs");
    EXPECT_EQ(test::Failure({"pack", (dir / "cats.txt").string(), "-o", (dir / "cats.txt").string()}),
              "will not write " + (dir / "cats.txt").string() + ": it is one of the command's inputs");
    EXPECT_EQ(test::ReadFile(base()), before);
    // A directory as output is not one of the inputs; it fails only when written, with EISDIR's
    // text.
    EXPECT_EQ(test::Failure({"unpack", base(), "-o", dir.path().string()}),
              "cannot write " + dir.path().string() + ": Is a directory");
}

}  // namespace
}  // namespace tarvik
