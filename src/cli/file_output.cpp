#include "cli/file_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/cli_error.h"

namespace tarvik {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const char* what, int error) {
    throw CliError(std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error));
}

// The file beside the target while it is written; a signal handler removes it.
char gTempPath[PATH_MAX + 32];
volatile sig_atomic_t gTempActive = 0;

extern "C" void RemoveTempAndEnd(int signal) {
    if (gTempActive) unlink(gTempPath);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// For the life of a write: the ending signals remove the file beside the target (unless they
// were ignored when the program started, as nohup and background jobs have them), and a
// file-size limit makes write() fail with EFBIG instead of killing the program.
class SignalGuard final {
public:
    SignalGuard() {
        struct sigaction action {};
        action.sa_handler = RemoveTempAndEnd;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &saved_[i]);
            if (saved_[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &savedFileSize_);
    }
    ~SignalGuard() {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &saved_[i], nullptr);
        sigaction(SIGXFSZ, &savedFileSize_, nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    struct sigaction saved_[std::size(kEndingSignals)];
    struct sigaction savedFileSize_;
};

// Holds the ending signals back for its life, so the handler sees the temporary file either
// not yet made or fully registered, and never a renamed one.
class SignalsHeld final {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kEndingSignals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

bool WriteAll(int fd, std::string_view bytes) {
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The path that writing to path reaches: symbolic links followed to their final target,
// which need not exist yet.
std::filesystem::path FollowLinks(std::filesystem::path path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) Fail(path, "write", errno);
        target.resize(static_cast<std::size_t>(length));
        path = std::filesystem::path(target).is_absolute() ? std::filesystem::path(target) : path.parent_path() / target;
    }
    Fail(path, "write", ELOOP);
}

int OpenSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A device, FIFO or socket takes the bytes as they are; it is never replaced.
void WriteThrough(const std::filesystem::path& path, bool socket, std::string_view bytes) {
    const int fd = socket ? OpenSocket(path) : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail(path, "open", errno);
    const bool written = WriteAll(fd, bytes);
    const int error = errno;
    if (close(fd) != 0 && written) Fail(path, "write", errno);
    if (!written) Fail(path, "write", error);
}

mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

void ReplaceFile(const std::filesystem::path& path, const struct stat* existing, mode_t newFileMode,
                 std::string_view bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    if (temp.size() >= sizeof gTempPath) Fail(path, "write", ENAMETOOLONG);
    SignalGuard guard;
    int fd;
    {
        SignalsHeld held;
        std::memcpy(gTempPath, temp.c_str(), temp.size() + 1);
        fd = mkostemp(gTempPath, O_CLOEXEC);
        if (fd < 0) Fail(path, "write", errno);
        gTempActive = 1;
    }
    auto abandon = [&](const char* what, int error) {
        SignalsHeld held;
        if (fd >= 0) close(fd);
        unlink(gTempPath);
        gTempActive = 0;
        Fail(path, what, error);
    };
    // Owner first: a change of owner clears the set-id bits that the mode then restores. A
    // writer who may not give the file away keeps at least its group where it may.
    if (existing && fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        (void)!fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    }
    const mode_t mode = existing ? existing->st_mode & 07777 : newFileMode & ~Umask();
    if (!WriteAll(fd, bytes) || fchmod(fd, mode) != 0 || fsync(fd) != 0) abandon("write", errno);
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) abandon("write", errno);
    SignalsHeld held;
    if (std::rename(gTempPath, path.c_str()) != 0) abandon("replace", errno);
    gTempActive = 0;
}

}  // namespace

void WriteOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput) {
    if (target.Name == "-") {
        standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    const std::filesystem::path path = FollowLinks(target.Name);
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) Fail(target.Name, "write", errno);
        ReplaceFile(path, nullptr, target.NewFileMode, bytes);
        return;
    }
    if (S_ISDIR(status.st_mode)) Fail(target.Name, "write", EISDIR);
    if (!S_ISREG(status.st_mode)) {
        WriteThrough(path, S_ISSOCK(status.st_mode), bytes);
        return;
    }
    for (const std::filesystem::path& input : target.Inputs) {
        struct stat read;
        if (stat(input.c_str(), &read) == 0 && read.st_dev == status.st_dev && read.st_ino == status.st_ino) {
            throw CliError("will not write " + target.Name + ": it is one of the command's inputs");
        }
    }
    ReplaceFile(path, &status, target.NewFileMode, bytes);
}

std::string ReadWholeFile(const std::filesystem::path& path, std::int64_t maxBytes) {
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) Fail(path, "open", errno);
    struct stat status;
    if (fstat(fileno(file.get()), &status) == 0) {
        if (S_ISDIR(status.st_mode)) Fail(path, "read", EISDIR);
        if (S_ISREG(status.st_mode) && status.st_size > maxBytes) {
            throw CliError(path.string() + " holds more than the " + std::to_string(maxBytes) + " bytes a base can hold");
        }
    }
    // Devices and pipes may never end: reading stops one byte past the limit.
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (static_cast<std::int64_t>(bytes.size() + n) > maxBytes) {
            throw CliError(path.string() + " holds more than the " + std::to_string(maxBytes) + " bytes a base can hold");
        }
        bytes.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file.get())) Fail(path, "read", errno);
    return bytes;
}

}  // namespace tarvik
