/*
 * Builds what the tests run on: temporary folders and environment variables that are undone when
 * their objects go, whole-file reads and writes, base records made through WriteBase or byte by
 * byte, zlib streams, a cap on address space, and bare ELF and PE images. Every fixed-width binary
 * field in these layouts is written through Put, in little-endian order.
 */
#include "support/fixtures.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/record_writer.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik::test {
namespace {

// Writes the low width bytes of value from offset on, lowest first: Put(b, 4, 0x0102, 2) sets b[4]
// to 0x02 and b[5] to 0x01. Those bytes must already exist in the string.
void Put(std::string& bytes, std::size_t offset, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the XXXXXX in pattern.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

// Only the pointer to name is kept, so its text must outlive the object.
ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    // A variable that was absent before is removed again, not left empty.
    if (old_) {
        setenv(name_, old_->c_str(), 1);
    } else {
        unsetenv(name_);
    }
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string MakeRecord(const std::vector<std::string>& headerLines, const std::vector<std::string>& items) {
    return *WriteBase({headerLines, items});
}

std::string MakeBase(const std::string& id, const std::vector<std::string>& items,
                     const std::string& options) {
    return MakeRecord({"id=" + id, "name=Base " + id, "options=" + options}, items);
}

std::string MakeRawRecord(std::uint32_t recordSize, std::uint32_t headerSize, std::uint32_t unpackedSize,
                          const std::string& headerText, const std::string& stream) {
    // The header is 32 bytes: four signature bytes, then the record, header and unpacked sizes at
    // 4, 8 and 12, then zeros. The text and stream follow with no check against those sizes.
    std::string record("Trv\0", 4);
    record.resize(32, '\0');
    Put(record, 4, recordSize, 4);
    Put(record, 8, headerSize, 4);
    Put(record, 12, unpackedSize, 4);
    return record + headerText + stream;
}

// Goes through UTF-16 and dereferences both results, so the text must be valid UTF-8 with every
// character in code page 1251.
std::string Cp1251(std::string_view utf8) { return *EncodeCp1251(*Utf8ToUtf16(utf8)); }

std::string MakeBaseFromUtf8(const std::string& id, const std::vector<std::string>& headerLines,
                             const std::vector<std::string>& items) {
    // The id line goes in as given; only the other header lines and the items are converted.
    std::vector<std::string> lines{"id=" + id};
    for (const std::string& line : headerLines) lines.push_back(Cp1251(line));
    std::vector<std::string> stored;
    for (const std::string& item : items) stored.push_back(Cp1251(item));
    return MakeRecord(lines, stored);
}

std::string Compress(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string stream(size, '\0');
    // compressBound gives room for the worst case, compress2 sets size to the bytes written, and
    // the string is then cut to that length.
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), Z_BEST_COMPRESSION);
    stream.resize(size);
    return stream;
}

void CapAddressSpace(std::size_t extra) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    // The first field of statm is the process's whole virtual size in pages. With 4096-byte pages,
    // 5000 pages and an extra of 1048576 give a soft limit of 20480000 + 1048576 bytes. The hard
    // limit stays as getrlimit read it.
    statm >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra;
    setrlimit(RLIMIT_AS, &limit);
}

std::string MakeElf(std::size_t size) {
    std::string elf(size, '\0');
    elf.replace(0, 4,
                "\x7F"
                "ELF");
    elf[4] = 2;  // 64-bit
    elf[5] = 1;  // little-endian
    elf[6] = 1;
    Put(elf, 0x20, 64, 8);  // program headers right after the file header
    Put(elf, 0x36, 56, 2);  // one program header entry
    // This is e_phnum. The program header at 0x40 has fields up to 0x68, so size must be at least
    // 104.
    Put(elf, 0x38, 1, 2);
    Put(elf, 0x40, 1, 4);  // PT_LOAD
    Put(elf, 0x40 + 0x08, 0, 8);
    Put(elf, 0x40 + 0x20, size, 8);
    return elf;
}

std::string MakePe(const std::vector<PeSection>& sections, std::size_t fileSize,
                   std::uint16_t optionalHeaderSize) {
    constexpr std::size_t kPeOffset = 0x80;
    std::string pe(fileSize, '\0');
    pe.replace(0, 2, "MZ");
    Put(pe, 0x18, 0x40, 2);
    Put(pe, 0x3C, kPeOffset, 4);
    pe.replace(kPeOffset, 4, std::string("PE\0\0", 4));
    Put(pe, kPeOffset + 6, sections.size(), 2);
    Put(pe, kPeOffset + 20, optionalHeaderSize, 2);
    // The section table follows the 4-byte signature, the 20-byte file header and the optional
    // header, so with the default 224 it starts at 0x80 + 248 = 0x178. Each entry is 40 bytes,
    // with SizeOfRawData at 16 and PointerToRawData at 20, and fileSize must cover them all.
    std::size_t entry = kPeOffset + 24 + optionalHeaderSize;
    for (const PeSection& section : sections) {
        Put(pe, entry + 16, section.Size, 4);
        Put(pe, entry + 20, section.Pointer, 4);
        entry += 40;
    }
    return pe;
}

}  // namespace tarvik::test
