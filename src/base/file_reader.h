#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarvik {

// A file opened for reading with a current position. Every read checks what remains: a read
// that would run past the end of the file reads nothing and fails.
class FileReader final {
public:
    explicit FileReader(const std::filesystem::path& path);

    bool IsOpen() const { return file_ != nullptr; }
    std::int64_t Size() const { return size_; }
    std::int64_t Tell() const { return position_; }
    // Positions outside 0..Size() are refused.
    bool Seek(std::int64_t position);
    // Reads exactly count bytes into out and moves on, or fails and leaves out alone.
    bool Read(std::int64_t count, char* out);
    std::optional<std::string> Read(std::int64_t count);
    std::optional<std::string> ReadAt(std::int64_t position, std::int64_t count);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace tarvik
