#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

// Where a file goes, and how.
struct WriteTarget {
    WriteTarget(std::filesystem::path path, mode_t newFileMode = 0666,
                std::vector<std::filesystem::path> inputs = {})
        : Path(std::move(path)), NewFileMode(newFileMode), Inputs(std::move(inputs)) {}

    std::filesystem::path Path;
    mode_t NewFileMode = 0666;                  // a new file gets this & ~umask
    std::vector<std::filesystem::path> Inputs;  // files the writer read: never overwritten
    // A window would wait for ever on a FIFO without a reader: it refuses anything but a new
    // or a regular file, where a shell's output goes through devices and FIFOs.
    bool RegularFileOnly = false;
};

// The one way the programs write a file. A path that names a descriptor this process has open
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) is written through that descriptor, at
// its offset, as the shell opened it; a device, FIFO or socket (a link to one too) is written
// through as well. Any other file, a symbolic link's final target in place of the link, is
// replaced in one step: a new file beside it, made so that nothing already there is written
// through, is written, flushed to the disk and renamed over it, and the folder is flushed, so
// it never holds a part of the bytes. A link in a sticky world-writable folder (/tmp) is
// followed only when its owner is the user or the folder's owner, as the kernel follows one. A replaced file
// keeps its mode and, where the writer may keep it, its owner and group. Every failure, and SIGINT, SIGTERM
// or SIGHUP during the write, removes the new file; a file-size limit fails the write. Throws FileError on
// failure, leaving the target alone.
void WriteFile(const WriteTarget& target, std::string_view bytes);

// The same with the bytes of the regular file source, copied as they are read.
void CopyIntoFile(const WriteTarget& target, const std::filesystem::path& source);

}  // namespace tarvik
