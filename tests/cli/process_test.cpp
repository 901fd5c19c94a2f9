// tarvik-base as a shell runs it: a process of its own, its exit status, signals and limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli/run_tool.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// WaitStatus is the raw status from waitpid, to be decoded with the W* macros; Err is everything
// the child wrote to standard error.
struct Finished {
    int WaitStatus = 0;
    std::string Err;
};

// Runs the program with args, standard output to stdoutPath; inChild runs in the child just
// before exec. started, when given, is called with the child's pid while it runs.
Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    const std::string& stdoutPath, const std::function<void()>& inChild = {},
                    const std::function<void(pid_t)>& started = {}) {
    // Stderr goes through a pipe so the parent can read it, while stdout goes to a file because a
    // test may point it at /dev/full.
    int errPipe[2];
    EXPECT_EQ(pipe(errPipe), 0);
    const pid_t child = fork();
    // The child side only redirects, resets signals and execs. _exit(127) ends the child if execv
    // fails, so it never returns into the test.
    if (child == 0) {
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        // stdout is opened with O_TRUNC on each run, so each run's output replaces the previous
        // run's output in that file.
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        // A test runner may start us with signals ignored; the program must meet them as a shell gives them.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(signal, SIG_DFL);
        // inChild runs after the redirections above so it can replace them, as appendTo does for
        // stdout. It runs before the exec so changes such as rlimits reach the program.
        if (inChild) inChild();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its write end, or the read below would never see end of file after the
    // child exits.
    close(errPipe[1]);
    // started runs while the child is live and before its stderr is drained, and it must return
    // before RunProgram goes on.
    if (started) started(child);
    Finished finished;
    char chunk[4096];
    // Stderr is drained before waitpid, so a child that fills the pipe is not left blocked while
    // the parent waits for it.
    for (ssize_t n; (n = read(errPipe[0], chunk, sizeof chunk)) > 0;)
        finished.Err.append(chunk, static_cast<std::size_t>(n));
    close(errPipe[0]);
    waitpid(child, &finished.WaitStatus, 0);
    return finished;
}

Finished RunTool(const std::vector<std::string>& args, const std::string& stdoutPath = "/dev/null") {
    return RunProgram(TARVIK_BASE_PROGRAM, args, stdoutPath);
}

// A child ended by a signal gives -1, which no expected exit code matches.
int ExitStatus(const Finished& finished) {
    return WIFEXITED(finished.WaitStatus) ? WEXITSTATUS(finished.WaitStatus) : -1;
}

// Returns the dot-prefixed entries of dir. The tests expect none after a failed or interrupted
// write, and the fixture's own files have no leading dot.
std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().front() == '.')
            names.push_back(entry.path().filename().string());
    }
    return names;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir / "a.txt", "id=a\nname=Первая\n\nодин\nдва\n");
        test::Tool({"pack", (dir / "a.txt").string(), "-o", base()});
    }
    std::string base() const { return (dir / "a.trv").string(); }
    test::TempDir dir;
};

TEST_F(ProcessTest, AFullStandardOutputFailsWithOneLine) {
    // /dev/full fails every write with ENOSPC, so the error must reach stderr as a single line and
    // the status must be 1.
    const Finished full = RunTool({"items", base()}, "/dev/full");
    EXPECT_EQ(ExitStatus(full), 1);
    EXPECT_EQ(full.Err, "tarvik-base: cannot write to standard output: No space left on device\n");
    const Finished fine = RunTool({"items", base()}, (dir / "out").string());
    EXPECT_EQ(ExitStatus(fine), 0) << fine.Err;
    // items prints one line per item: its index, a tab, then its text.
    EXPECT_EQ(test::ReadFile(dir / "out"), "0\tодин\n1\tдва\n");
}

TEST_F(ProcessTest, FindThatCannotWriteItsHitsFailsWithTwoAsGrep) {
    const Finished full = RunTool({"find", base(), "один"}, "/dev/full");
    // find's exit status follows grep: 2 for an error, even one met while printing hits, and 1 for
    // no hit.
    EXPECT_EQ(ExitStatus(full), 2);
    EXPECT_EQ(full.Err, "tarvik-base: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(ExitStatus(RunTool({"find", base(), "три"}, "/dev/full")), 1) << "no hit, nothing to write";
}

// -o naming standard output writes into what the shell opened: a file it appends to, a pipe.
TEST_F(ProcessTest, OutputToTheStandardOutputsNameWritesThroughTheOpenDescriptor) {
    const std::string source = "id=a\nname=Первая\nCount=2\n\nодин\nдва\n";
    test::WriteFile(dir / "log", "before\n");
    // Builds an inChild hook that points the child's stdout at an append-mode descriptor on the
    // named file, as a shell's >> would.
    const auto appendTo = [&](const char* name) {
        return [&dir = dir, name] {
            const int fd = open((dir / name).c_str(), O_WRONLY | O_APPEND);
            dup2(fd, STDOUT_FILENO);
        };
    };
    for (const char* output : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        const Finished appended =
            RunProgram(TARVIK_BASE_PROGRAM, {"unpack", base(), "-o", output}, "/dev/null", appendTo("log"));
        EXPECT_EQ(ExitStatus(appended), 0) << appended.Err;
    }
    // Each of the three names wrote one whole copy after the existing text, so the descriptor's
    // append position was used and the log was not replaced.
    EXPECT_EQ(test::ReadFile(dir / "log"), "before\n" + source + source + source);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The child's stdout becomes the pipe's write end, and the child closes its copy of the read
    // end.
    const Finished piped =
        RunProgram(TARVIK_BASE_PROGRAM, {"unpack", base(), "-o", "/dev/stdout"}, "/dev/null", [&] {
            dup2(pipe[1], STDOUT_FILENO);
            close(pipe[0]);
        });
    // Closing the parent's write end lets the read loop reach end of file once the child's copy is
    // gone too.
    close(pipe[1]);
    std::string received;
    char chunk[4096];
    for (ssize_t n; (n = read(pipe[0], chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<std::size_t>(n));
    close(pipe[0]);
    EXPECT_EQ(ExitStatus(piped), 0) << piped.Err;
    EXPECT_EQ(received, source);

    // /dev/stderr is the errPipe that RunProgram set up, so the unpacked source arrives in Err.
    const Finished toErr = RunTool({"unpack", base(), "-o", "/dev/stderr"});
    EXPECT_EQ(ExitStatus(toErr), 0);
    EXPECT_EQ(toErr.Err, source);
}

TEST_F(ProcessTest, WithoutPathTheToolReadsTheBasesBesideItself) {
    fs::create_directory(dir / "install");
    fs::copy_file(TARVIK_BASE_PROGRAM, dir / "install" / "tarvik-base");
    const std::string tool = (dir / "install" / "tarvik-base").string();
    // With no base argument the tool looks beside its own executable. The copy in install finds
    // nothing yet and names where it looked.
    Finished none = RunProgram(tool, {"list"}, (dir / "out").string());
    EXPECT_EQ(ExitStatus(none), 1);
    EXPECT_EQ(none.Err, "tarvik-base: no base found where the reader looks, beside " + tool + "\n");

    fs::copy_file(base(), dir / "install" / "a.trv");
    test::WriteFile(dir / "b.txt", "id=b\nname=Вторая\n\nтри\n");
    test::Tool({"pack", (dir / "b.txt").string(), "-o", (dir / "install" / "b.trv").string()});
    // a.trv holds two items and b.trv one, so the printed shares are 2/3 = 66.67% and 1/3 =
    // 33.33%.
    EXPECT_EQ(ExitStatus(RunProgram(tool, {"random", "-c", "--seed", "5", "-f"}, (dir / "out").string())), 0);
    EXPECT_EQ(test::ReadFile(dir / "out"), " 66.67%\ta\n 33.33%\tb\n");
    EXPECT_EQ(ExitStatus(RunProgram(tool, {"find", "--all", "три"}, (dir / "out").string())), 0);
    // The hit is base 1 (b, listed after a) and item 0, b's only item три.
    EXPECT_EQ(test::ReadFile(dir / "out"), "1\t0\n");
}

// An interrupted write leaves the old target and no file beside it.
class InterruptedWrite : public ProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedWrite, LeavesTheOldTargetAndNoTemporaryFile) {
    // A large executable copy takes long enough to write that the signal meets it mid-way.
    test::WriteFile(dir / "prog", test::MakeElf(64 << 20));
    test::WriteFile(dir / "out", "old");
    const int fd = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    // IN_CREATE on the folder reports the tool's work file as soon as it appears, so the signal is
    // sent once writing has begun.
    ASSERT_GE(inotify_add_watch(fd, dir.path().c_str(), IN_CREATE), 0);
    bool signalled = false;
    const Finished finished = RunProgram(
        TARVIK_BASE_PROGRAM, {"append", (dir / "prog").string(), base(), "-o", (dir / "out").string()},
        "/dev/null", {}, [&](pid_t child) {
            // inotify records vary in length: each is the fixed header plus len bytes of name, so
            // the loop steps by sizeof(inotify_event) + len. alignas keeps the cast onto the
            // buffer aligned.
            alignas(inotify_event) char events[4096];
            while (!signalled) {
                const ssize_t n = read(fd, events, sizeof events);
                // A failed or empty read stops the watch, and the ASSERT on signalled below then
                // fails the test.
                if (n <= 0) break;
                for (char* at = events; at < events + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    // Only a created name starting with .out. sends the signal; other creations in
                    // the folder are skipped.
                    if (event->len > 0 && std::strncmp(event->name, ".out.", 5) == 0) {
                        kill(child, GetParam());
                        signalled = true;
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            }
        });
    close(fd);
    ASSERT_TRUE(signalled);
    // gtest evaluates the streamed message only when the check fails, so front() is called only on
    // a list that is not empty.
    EXPECT_TRUE(Leftovers(dir.path()).empty()) << Leftovers(dir.path()).front();
    // If the child was killed, it must have died of the very signal sent, with the old content
    // still in place.
    if (WIFSIGNALED(finished.WaitStatus)) {
        EXPECT_EQ(WTERMSIG(finished.WaitStatus), GetParam());
        EXPECT_EQ(test::ReadFile(dir / "out"), "old");
    } else {
        // The write won the race: then the copy is whole.
        EXPECT_EQ(ExitStatus(finished), 0);
        // The file is larger than the 64 MiB program alone, since the base was appended to it.
        EXPECT_GT(fs::file_size(dir / "out"), 64u << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWrite, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& instance) {
                             // sigabbrev_np gives the signal's name without the SIG prefix, such
                             // as INT, for use in the test names.
                             return std::string(sigabbrev_np(instance.param));
                         });

TEST_F(ProcessTest, AFileSizeLimitFailsTheWriteCleanly) {
    test::WriteFile(dir / "prog", test::MakeElf(4 << 20));
    test::WriteFile(dir / "out", "old");
    const Finished finished = RunProgram(
        TARVIK_BASE_PROGRAM, {"append", (dir / "prog").string(), base(), "-o", (dir / "out").string()},
        "/dev/null", [] {
            // The limit is 1 << 20 bytes, a quarter of the 4 MiB program, so the write fails part
            // of the way through.
            const rlimit limit{1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(ExitStatus(finished), 1);
    EXPECT_EQ(finished.Err, "tarvik-base: cannot write " + (dir / "out").string() + ": File too large\n");
    EXPECT_EQ(test::ReadFile(dir / "out"), "old");
    // No dot-named work file survives the failure.
    EXPECT_TRUE(Leftovers(dir.path()).empty());
}

}  // namespace
}  // namespace tarvik
