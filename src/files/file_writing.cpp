#include "files/file_writing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "files/file_error.h"
#include "files/file_reading.h"

namespace tarvik {
namespace {

// Puts the bytes into an open descriptor; false, with errno set, when a write fails. It may
// throw FileError for a failure of its own, such as a source that cannot be read.
using Filler = std::function<bool(int fd)>;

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
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &saved_[i], nullptr);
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

// The descriptor that path names when it is one of this process's own: the kernel's names
// for them would open the file again, truncating what the shell opened to append to, or
// fail on a pipe, which has no name to open.
std::optional<int> NamedDescriptor(const std::filesystem::path& path) {
    const std::string name = path.lexically_normal().string();
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.compare(0, folder.size(), folder) != 0) continue;
        const char* first = name.data() + folder.size();
        const char* last = name.data() + name.size();
        int fd = -1;
        const auto [end, error] = std::from_chars(first, last, fd);
        if (first != last && error == std::errc() && end == last) return fd;
    }
    return std::nullopt;
}

// Where writing to path goes: a descriptor of ours, or the path that symbolic links lead to,
// which need not exist yet.
struct Destination {
    std::filesystem::path Path;
    std::optional<int> Descriptor;
};

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

// The kernel's fs.protected_symlinks, which a writer that follows links itself must keep: in a
// sticky world-writable folder such as /tmp, a link is followed only when its owner is the user
// or the folder's owner, so that nobody plants one there to have the user's file replaced.
bool MayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    if (linkStatus.st_uid == geteuid()) return true;
    struct stat folder;
    if (stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == folder.st_uid;
}

Destination Follow(std::filesystem::path path) {
    const std::filesystem::path named = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (const std::optional<int> fd = NamedDescriptor(path)) return {path, fd};
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {path, std::nullopt};
        if (!MayFollow(path, status)) ThrowFileError(named, "write", EACCES);
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) ThrowFileError(path, "write", errno);
        target.resize(static_cast<std::size_t>(length));
        path = std::filesystem::path(target).is_absolute() ? std::filesystem::path(target)
                                                           : path.parent_path() / target;
    }
    ThrowFileError(path, "write", ELOOP);
}

void RefuseInputs(const WriteTarget& target, const struct stat& status) {
    for (const std::filesystem::path& input : target.Inputs) {
        struct stat read;
        if (stat(input.c_str(), &read) == 0 && read.st_dev == status.st_dev && read.st_ino == status.st_ino) {
            throw FileError("will not write " + target.Path.string() + ": it is one of the command's inputs");
        }
    }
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
void WriteThrough(const std::filesystem::path& path, bool socket, const Filler& fill) {
    const int fd = socket ? OpenSocket(path) : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) ThrowFileError(path, "open", errno);
    bool written = false;
    try {
        written = fill(fd);
    } catch (...) {
        close(fd);
        throw;
    }
    const int error = errno;
    if (close(fd) != 0 && written) ThrowFileError(path, "write", errno);
    if (!written) ThrowFileError(path, "write", error);
}

[[noreturn]] void RefuseNotRegular(const WriteTarget& target) {
    throw FileError("cannot write " + target.Path.string() + ": not a regular file");
}

void WriteToDescriptor(const WriteTarget& target, int fd, const Filler& fill) {
    struct stat status;
    if (fstat(fd, &status) != 0) ThrowFileError(target.Path, "write", errno);
    if (target.RegularFileOnly && !S_ISREG(status.st_mode)) RefuseNotRegular(target);
    if (S_ISREG(status.st_mode)) RefuseInputs(target, status);
    const SignalGuard guard;
    if (!fill(fd)) ThrowFileError(target.Path, "write", errno);
}

mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The name of the file beside the target while it is written: the target's own, cut to a whole
// UTF-8 letter where the dots and the six random letters would pass the longest name a folder
// holds.
std::string TempName(const std::string& name) {
    constexpr std::size_t kAdded = std::char_traits<char>::length("..XXXXXX");
    std::size_t kept = std::min<std::size_t>(name.size(), NAME_MAX - kAdded);
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
    return "." + name.substr(0, kept) + ".XXXXXX";
}

// A rename is on the disk only once the folder that holds it is. A folder that cannot be opened
// for reading (one the user may only write into) or that cannot be flushed keeps the rename as
// the file system keeps it.
void SyncFolder(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const int synced = fsync(fd);
    const int error = errno;
    close(fd);
    if (synced != 0 && error != EINVAL) ThrowFileError(path, "write", error);
}

void ReplaceFile(const std::filesystem::path& path, const struct stat* existing, mode_t newFileMode,
                 const Filler& fill) {
    const std::filesystem::path folder = FolderOf(path);
    const std::string temp = (folder / TempName(path.filename().string())).string();
    if (temp.size() >= sizeof gTempPath) ThrowFileError(path, "write", ENAMETOOLONG);
    const SignalGuard guard;
    int fd;
    {
        const SignalsHeld held;
        std::memcpy(gTempPath, temp.c_str(), temp.size() + 1);
        // mkostemp creates with O_EXCL: a link or file planted at the name is never written through.
        fd = mkostemp(gTempPath, O_CLOEXEC);
        if (fd < 0) ThrowFileError(path, "write", errno);
        gTempActive = 1;
    }
    const auto removeTemp = [&] {
        const SignalsHeld held;
        if (fd >= 0) close(fd);
        unlink(gTempPath);
        gTempActive = 0;
    };
    const auto abandon = [&](const char* what, int error) {
        removeTemp();
        ThrowFileError(path, what, error);
    };
    // Owner first: a change of owner clears the set-id bits that the mode then restores. A
    // writer who may not give the file away keeps at least its group where it may.
    if (existing && fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        (void)!fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    }
    const mode_t mode = existing ? existing->st_mode & 07777 : newFileMode & ~Umask();
    bool filled = false;
    try {
        filled = fill(fd);
    } catch (...) {
        removeTemp();
        throw;
    }
    if (!filled || fchmod(fd, mode) != 0 || fsync(fd) != 0) abandon("write", errno);
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) abandon("write", errno);
    const SignalsHeld held;
    if (std::rename(gTempPath, path.c_str()) != 0) abandon("replace", errno);
    gTempActive = 0;
    SyncFolder(folder, path);
}

void Write(const WriteTarget& target, const Filler& fill) {
    const Destination destination = Follow(target.Path);
    if (destination.Descriptor) {
        WriteToDescriptor(target, *destination.Descriptor, fill);
        return;
    }
    const std::filesystem::path& path = destination.Path;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) ThrowFileError(target.Path, "write", errno);
        ReplaceFile(path, nullptr, target.NewFileMode, fill);
        return;
    }
    if (S_ISDIR(status.st_mode)) ThrowFileError(target.Path, "write", EISDIR);
    if (!S_ISREG(status.st_mode)) {
        if (target.RegularFileOnly) RefuseNotRegular(target);
        WriteThrough(path, S_ISSOCK(status.st_mode), fill);
        return;
    }
    RefuseInputs(target, status);
    ReplaceFile(path, &status, target.NewFileMode, fill);
}

}  // namespace

void WriteFile(const WriteTarget& target, std::string_view bytes) {
    Write(target, [bytes](int fd) { return WriteAll(fd, bytes); });
}

void CopyIntoFile(const WriteTarget& target, const std::filesystem::path& source) {
    ReadableFile in(source, ReadableKind::RegularFile);
    Write(target, [&](int fd) {
        char chunk[1 << 16];
        for (std::size_t n; (n = in.ReadSome(chunk, sizeof chunk)) > 0;) {
            if (!WriteAll(fd, std::string_view(chunk, n))) return false;
        }
        return true;
    });
}

}  // namespace tarvik
