#include "base/stream_inflating.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "base/fixtures.h"

namespace tarvik {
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
    std::string Finish() { return bytes_; }

private:
    void Bit(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back('\0');
        bytes_.back() = static_cast<char>(static_cast<unsigned char>(bytes_.back()) | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes_;
    int used_ = 0;
};

// A sound zlib stream of 'a' and copies of it, 258 bytes each, then tail, in one block of the
// fixed code: the run packs into a few bytes, and each byte of a Cyrillic tail costs nine bits,
// so the stream still to be read outgrows what is still to be written.
std::string RunThenGrowingTail(std::size_t copies, const std::string& tail, std::string& text) {
    text = std::string(1 + 258 * copies, 'a') + tail;
    BitWriter out;
    out.Bits(1, 1);  // the last block
    out.Bits(1, 2);  // of the fixed code
    const auto literal = [&](unsigned char c) {
        if (c < 144) out.Code(0x30 + c, 8);
        else out.Code(0x190 + (c - 144), 9);
    };
    literal('a');
    for (std::size_t i = 0; i < copies; ++i) {
        out.Code(0xC5, 8);  // length 258, the symbol 285
        out.Code(0, 5);     // distance 1
    }
    for (const char c : tail) literal(static_cast<unsigned char>(c));
    out.Code(0, 7);  // end of block
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
                                static_cast<uInt>(text.size()));
    std::string stream = "\x78\x01" + out.Finish();
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<char>((adler >> shift) & 0xFF));
    return stream;
}

std::string CompressWith(const std::string& text, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Items of Cyrillic letters, with a stretch that packs well in the middle and one that does
// not at the end: the shapes that move the unpacked bytes closest to the stream behind them.
std::string VariedText() {
    std::mt19937 generator(7);
    std::string text;
    const auto randomItems = [&](std::size_t bytes) {
        while (text.size() < bytes) {
            text.push_back(static_cast<char>(0xC0 + generator() % 64));
            if (generator() % 40 == 0) text += "\r\n";
        }
    };
    randomItems(300'000);
    for (int i = 0; i < 2000; ++i) text += "<p>Одно и то же.</p>\r";
    randomItems(700'000);
    return text;
}

// Whether inflated holds text; a bool, since a failure would print megabytes.
bool Holds(const std::optional<InflatedBytes>& inflated, const std::string& text) {
    return inflated && std::string_view(inflated->Bytes.get(), inflated->Size) == text;
}

// The stream behind a few bytes of something else, and a reader standing at it.
struct StreamFile {
    explicit StreamFile(const std::string& stream) : reader(Written(dir / "stream", "head" + stream)) {
        EXPECT_TRUE(reader.Seek(4));
    }
    static std::filesystem::path Written(const std::filesystem::path& path, const std::string& bytes) {
        test::WriteFile(path, bytes);
        return path;
    }
    test::TempDir dir;
    FileReader reader;
};

TEST(InflateInPlace, UnpacksWhatCompressorsWrite) {
    const std::string text = VariedText();
    struct Way {
        int level;
        int strategy;
    };
    for (const Way way : {Way{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY}, Way{1, Z_DEFAULT_STRATEGY},
                          Way{9, Z_DEFAULT_STRATEGY}, Way{0, Z_DEFAULT_STRATEGY}, Way{6, Z_FIXED},
                          Way{6, Z_HUFFMAN_ONLY}, Way{6, Z_RLE}, Way{6, Z_FILTERED}}) {
        const std::string stream = CompressWith(text, way.level, way.strategy);
        StreamFile file(stream);
        EXPECT_TRUE(Holds(InflateInPlace(file.reader, stream.size(), text.size()), text))
            << "level " << way.level << ", strategy " << way.strategy;
    }
}

TEST(InflateStream, AStreamThatOvertakesInPlaceIsReadAgainApart) {
    std::string text;
    const std::string stream = RunThenGrowingTail(4000, std::string(1'000'000, '\xE0'), text);
    ASSERT_LT(test::Compress(text).size(), stream.size());
    {
        StreamFile file(stream);
        EXPECT_EQ(InflateInPlace(file.reader, stream.size(), text.size()), std::nullopt);
    }
    StreamFile file(stream);
    EXPECT_TRUE(Holds(InflateStream(file.reader, stream.size(), text.size()), text));
    EXPECT_EQ(file.reader.Tell(), 4 + static_cast<std::int64_t>(stream.size()));
}

TEST(InflateStream, FailsOnWhatFailsEitherWay) {
    const std::string text = VariedText();
    std::string stream = test::Compress(text);
    {
        StreamFile file(stream);
        EXPECT_EQ(InflateStream(file.reader, stream.size(), text.size() - 1), std::nullopt) << "too long unpacked";
    }
    {
        StreamFile file(stream);
        EXPECT_EQ(InflateStream(file.reader, stream.size() + 1, text.size()), std::nullopt) << "past the file's end";
    }
    stream[stream.size() / 2] ^= 0x55;
    StreamFile file(stream);
    EXPECT_EQ(InflateStream(file.reader, stream.size(), text.size()), std::nullopt) << "damaged";
}

}  // namespace
}  // namespace tarvik
