#include "cli/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli_error.h"

namespace tarvik {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const char* what, int error) {
    throw CliError(std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::filesystem::perms perms) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) Fail(path, "write", errno);
    auto abandon = [&](const char* what) {
        const int error = errno;
        close(fd);
        unlink(temp.c_str());
        Fail(path, what, error);
    };
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) abandon("write");
        written += static_cast<std::size_t>(n);
    }
    if (fchmod(fd, static_cast<mode_t>(perms)) != 0 || fsync(fd) != 0) abandon("write");
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        Fail(path, "write", error);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        Fail(path, "replace", error);
    }
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) Fail(path, "read", EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "open", errno);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) Fail(path, "read", errno);
    return bytes.str();
}

}  // namespace tarvik
