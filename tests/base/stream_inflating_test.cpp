/*
 * Tests InflateStream, which unpacks a zlib stream of a stated packed size from where a FileReader
 * stands, and must give exactly the stated unpacked size. Each case is first checked with zlib's
 * own uncompress, so a mismatch points at InflateStream and not at the case. The streams sit
 * behind four bytes of other data, so reading must begin at the reader's position and end exactly
 * at the stream's end. The cases cover levels 0, 1, 9 and the default, all five deflate
 * strategies, and crafted streams whose packed size nears or passes the text's.
 */
#include "base/stream_inflating.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/crafted_streams.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

std::string CompressWith(const std::string& text, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    // deflateBound is the most a single deflate call can produce, so one Z_FINISH call finishes
    // the stream and must return Z_STREAM_END. The string is then cut to total_out.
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
        // The argument is a total length, not an amount to add. The second call tops the text up
        // to 700,000 bytes, so the random tail is 700,000 minus what the first two stretches
        // already took.
        while (text.size() < bytes) {
            // Every letter is a byte from 0xC0 to 0xFF, and about one letter in 40 is followed by
            // a CR LF, so items vary in length. The fixed seed gives the same text on every run.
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
    // The four bytes "head" put the stream at offset 4, and the reader is moved there, so
    // InflateStream has to start where the reader stands.
    explicit StreamFile(const std::string& stream) : reader(Written(dir / "stream", "head" + stream)) {
        EXPECT_TRUE(reader.Seek(4));
    }
    static std::filesystem::path Written(const std::filesystem::path& path, const std::string& bytes) {
        test::WriteFile(path, bytes);
        return path;
    }
    // dir must be declared before reader, since members are built in declaration order and
    // reader's initializer writes into dir's path.
    test::TempDir dir;
    FileReader reader;
};

// What zlib's one-call uncompress makes of stream, given room for capacity bytes.
std::optional<std::string> Uncompressed(const std::string& stream, std::size_t capacity) {
    // uncompress fails, and this returns nothing, when the text does not fit in capacity bytes.
    std::string text(capacity, '\0');
    uLongf size = capacity;
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK) {
        return std::nullopt;
    }
    text.resize(size);
    return text;
}

TEST(InflateStream, ReadsWhatZlibReads) {
    struct Case {
        std::string what;
        std::string stream;
        std::string text;
    };
    std::vector<Case> cases;
    const std::string varied = VariedText();
    struct Way {
        int level;
        int strategy;
    };
    for (const Way way : {Way{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY}, Way{1, Z_DEFAULT_STRATEGY},
                          Way{9, Z_DEFAULT_STRATEGY}, Way{0, Z_DEFAULT_STRATEGY}, Way{6, Z_FIXED},
                          Way{6, Z_HUFFMAN_ONLY}, Way{6, Z_RLE}, Way{6, Z_FILTERED}}) {
        cases.push_back({"level " + std::to_string(way.level) + ", strategy " + std::to_string(way.strategy),
                         CompressWith(varied, way.level, way.strategy), varied});
    }
    Case growing{"a run, then a tail that packs worse than it unpacks", "", ""};
    growing.stream = test::RunThenGrowingTail(4000, std::string(1'000'000, '\xE0'), growing.text);
    cases.push_back(growing);
    Case outrun{"a run that outruns its input, then stored and empty stored blocks", "", ""};
    outrun.stream = test::OutrunThenStoredBlocks(68'000, outrun.text);
    // The check keeps the case meaningful: its packed bytes must outnumber its unpacked ones.
    ASSERT_GT(outrun.stream.size(), outrun.text.size());
    cases.push_back(outrun);

    for (const Case& c : cases) {
        ASSERT_EQ(Uncompressed(c.stream, c.text.size()), c.text) << c.what;
        StreamFile file(c.stream);
        EXPECT_TRUE(Holds(InflateStream(file.reader, c.stream.size(), c.text.size()), c.text)) << c.what;
        // The reader must stop right after the stream: 4 bytes of head plus the stream's size.
        EXPECT_EQ(file.reader.Tell(), 4 + static_cast<std::int64_t>(c.stream.size())) << c.what;
    }
}

TEST(InflateStream, FailsOnAShortFileOrADamagedStream) {
    const std::string text = VariedText();
    std::string stream = test::Compress(text);
    {
        StreamFile file(stream);
        // Room for one byte less than the text must fail, not cut the text short.
        EXPECT_EQ(InflateStream(file.reader, stream.size(), text.size() - 1), std::nullopt)
            << "too long unpacked";
    }
    {
        StreamFile file(stream);
        // Claiming one byte more than the file holds must fail, even though the whole stream is
        // present.
        EXPECT_EQ(InflateStream(file.reader, stream.size() + 1, text.size()), std::nullopt)
            << "past the file's end";
    }
    // XOR with 0x55 flips four bits of one byte in the middle. The two blocks above ran on the
    // intact stream before this change.
    stream[stream.size() / 2] ^= 0x55;
    StreamFile file(stream);
    EXPECT_EQ(InflateStream(file.reader, stream.size(), text.size()), std::nullopt) << "damaged";
}

}  // namespace
}  // namespace tarvik
