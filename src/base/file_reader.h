#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvik {

// A regular file opened for reading with a current position. Every read checks what remains: a
// read that would run past the end of the file reads nothing and fails. Reads go straight to the
// file, unbuffered: a catalogue opens every base file for its header alone.
class FileReader final {
public:
    explicit FileReader(const std::filesystem::path& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    std::int64_t Size() const { return size_; }
    std::int64_t Tell() const { return position_; }
    // Positions outside 0..Size() are refused.
    bool Seek(std::int64_t position);
    // Reads exactly count bytes into out and moves on, or fails and leaves out alone.
    bool Read(std::int64_t count, char* out);
    std::optional<std::string> Read(std::int64_t count);
    std::optional<std::string> ReadAt(std::int64_t position, std::int64_t count);

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace tarvik
