#include "support/crafted_streams.h"

#include <zlib.h>

#include <cstdint>

namespace tarvik::test {
namespace {

// Writes bits as deflate packs them: from the low bit of each byte up.
class BitWriter {
public:
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // A Huffman code goes out from its top bit down.
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    // A literal byte of the fixed code.
    void Literal(unsigned char c) {
        if (c < 144) {
            Code(0x30 + c, 8);
        } else {
            Code(0x190 + (c - 144), 9);
        }
    }
    // A copy of the 258 bytes before, distance 1, in the fixed code: length symbol 285.
    void CopyOfRun() {
        Code(0xC5, 8);
        Code(0, 5);
    }
    void EndOfBlock() { Code(0, 7); }
    // A stored block of bytes, the last one when final; stored blocks start on a byte.
    void Stored(const std::string& bytes, bool final) {
        Bits(final ? 1 : 0, 1);
        Bits(0, 2);
        used_ = 0;
        const auto length = static_cast<std::uint16_t>(bytes.size());
        Bits(length, 16);
        Bits(static_cast<std::uint16_t>(~length), 16);
        bytes_ += bytes;
    }
    std::size_t Size() const { return bytes_.size(); }
    std::string Finish() const { return bytes_; }

private:
    void Bit(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back('\0');
        bytes_.back() = static_cast<char>(static_cast<unsigned char>(bytes_.back()) | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes_;
    int used_ = 0;
};

// The zlib stream around deflate data: a header, and the Adler-32 of text behind.
std::string Wrapped(const std::string& deflate, const std::string& text) {
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
                                static_cast<uInt>(text.size()));
    std::string stream = "\x78\x01" + deflate;
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<char>((adler >> shift) & 0xFF));
    return stream;
}

}  // namespace

std::string RunThenGrowingTail(std::size_t copies, const std::string& tail, std::string& text) {
    text = std::string(1 + 258 * copies, 'a') + tail;
    BitWriter out;
    out.Bits(1, 1);  // the last block
    out.Bits(1, 2);  // of the fixed code
    out.Literal('a');
    for (std::size_t i = 0; i < copies; ++i) out.CopyOfRun();
    for (const char c : tail) out.Literal(static_cast<unsigned char>(c));
    out.EndOfBlock();
    return Wrapped(out.Finish(), text);
}

std::string OutrunThenStoredBlocks(std::size_t runBytes, std::string& text) {
    const std::size_t copies = runBytes / 258;
    text = std::string(1 + 258 * copies, 'a');
    BitWriter out;
    out.Bits(0, 1);
    out.Bits(1, 2);
    out.Literal('a');
    for (std::size_t i = 0; i < copies; ++i) out.CopyOfRun();
    out.EndOfBlock();
    for (char item = '2'; item <= '9'; ++item) {
        const std::string stored = std::string("\r") + item;
        out.Stored(stored, false);
        text += stored;
    }
    while (out.Size() < text.size() + 64) out.Stored("", false);
    out.Stored("", true);
    return Wrapped(out.Finish(), text);
}

}  // namespace tarvik::test
