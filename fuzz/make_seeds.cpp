// Writes the seed corpus of every fuzz target: the sample bases and the tests' kinds of
// fixture, laid out as each target reads its input.
//
//   make_seeds OUT_DIR SAMPLE_BASES_DIR

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/record_writer.h"
#include "cli/base_source.h"
#include "reader/description_page.h"
#include "reader/obscene_filter.h"
#include "reader/page_renderer.h"
#include "support/crafted_streams.h"
#include "support/fixtures.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Each UTF-16 code unit becomes two bytes, low byte first, which is the order TextFromBytes reads
// when not asCp1251; u"к" (U+043A) becomes 0x3A 0x04.
std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// When the encoder gives no result, the text comes out empty, so that seed carries its prefix
// bytes and no text.
std::string Cp1251(std::u16string_view text) { return EncodeCp1251(text).value_or(""); }

// Four bytes, least significant first, taken from the unsigned value so that the shifts are
// defined for negatives: -1 gives four 0xFF bytes, and 104 gives 0x68 0 0 0.
std::string Number(std::int32_t n) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    return bytes;
}

// One sample base: its source file as read, what ParseBaseSource made of it, and the record
// WriteBase built from that.
struct Sample {
    std::string Source;  // UTF-8
    BaseContent Content;
    std::string Record;
};

std::vector<Sample> ReadSamples(const fs::path& folder) {
    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt" && entry.path().filename() != "CMakeLists.txt")
            sources.push_back(entry);
    }
    // Directory order is unspecified, so the paths are sorted to make every run number the same
    // samples the same way.
    std::sort(sources.begin(), sources.end());
    std::vector<Sample> samples;
    for (const fs::path& path : sources) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SourceEncoder encoder(false);
        Sample sample{text.str(), ParseBaseSource(text.str(), path.string(), encoder), ""};
        sample.Record = *WriteBase(sample.Content);
        samples.push_back(std::move(sample));
    }
    return samples;
}

class Seeds final {
public:
    // Everything already in the output folder is removed, so that seeds of an earlier run do not
    // mix with these.
    explicit Seeds(fs::path folder) : folder_(std::move(folder)) { fs::remove_all(folder_); }

    // Each target gets its own subfolder and its own count from 0, so the files are named
    // seed-000, seed-001 and so on; from 1000 onward the names just grow longer.
    void Add(const std::string& target, const std::string& bytes) {
        const fs::path dir = folder_ / target;
        fs::create_directories(dir);
        char name[16];
        std::snprintf(name, sizeof name, "seed-%03d", counts_[target]++);
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

private:
    fs::path folder_;
    std::map<std::string, int> counts_;
};

// "chain" gets each record alone, all the records end to end, and those records behind an ELF
// image and a PE image; "load" gets each record and each sample's items joined as lines.
void ChainAndLoadSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    std::string chain;
    for (const Sample& sample : samples) {
        chain += sample.Record;
        seeds.Add("chain", sample.Record);
        seeds.Add("load", sample.Record);
        seeds.Add("load", JoinLines(sample.Content.Items));
    }
    seeds.Add("chain", chain);
    seeds.Add("chain", test::MakeElf(4096) + chain);
    seeds.Add("chain", test::MakePe({{0x400, 0x1F0}}, 0x600) + chain);
    // The zero bytes after the base give the chain target trailing padding with no record in it.
    seeds.Add("chain", test::MakeBase("base", {"one", "two|lines"}, "noshuffle") + std::string(40, '\0'));
    const std::string header = "id=base\r\n";
    const std::string stream = test::Compress("first\r\nsecond\r\n");
    // The same header and compressed stream of 15 text bytes, stated once with the size 0x7FFFFFFF
    // and once with 3; the last seed below passes the true text size in that place.
    seeds.Add("load", test::MakeRawRecord(32 + header.size() + stream.size(), header.size(), 0x7FFFFFFF,
                                          header, stream));
    seeds.Add("load",
              test::MakeRawRecord(32 + header.size() + stream.size(), header.size(), 3, header, stream));
    // The explicit length keeps the zero byte and the text after it, which a C string literal
    // would cut off.
    seeds.Add("load", std::string("one\r\n\r\ntwo|lines\nwith lf\r\nlast\0after", 35));
    std::string text;
    // text is filled with what the stream unpacks to, so the record can state its true size.
    const std::string outrun = test::OutrunThenStoredBlocks(68'000, text);
    seeds.Add("load", test::MakeRawRecord(32 + header.size() + outrun.size(), header.size(), text.size(),
                                          header, outrun));
}

// Each seed is a four-byte number, a key in mixed case, a zero byte, and then a sample's header
// lines; k % 8 cycles the number through all eight values, -1 and the largest int32 included.
void HeaderSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    const std::int32_t numbers[] = {1, 3, 5, 12, 21, 104, -1, 2147483647};
    int k = 0;
    for (const Sample& sample : samples) {
        const std::string header = JoinLines(sample.Content.HeaderLines);
        for (const char* key : {"Name", "items", "options", "count", "id", "DATE"}) {
            seeds.Add("header", Number(numbers[k++ % 8]) + key + std::string(1, '\0') + header);
        }
    }
    // One key appears in three cases, one line ends in LF alone, and one name has a space before
    // "=".
    seeds.Add("header", Number(2) + "items" + std::string(1, '\0') +
                            "ITEMS=a,b,c,d\r\nitems=x\nname =y\r\noptions=NoObscene");
}

// In these seeds the low bit of the first byte is set exactly when the text that follows is code
// page 1251, and clear when it is UTF-16.
void PageSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    std::u16string fragments;
    for (const ObsceneRow& row : ObsceneTable) fragments += std::u16string(row.Plain) + u"|";
    for (std::uint8_t flags : {1, 5, 7, 13})
        seeds.Add("page", std::string(1, static_cast<char>(flags)) + Cp1251(fragments));
    // The tab and the emoji reach the UTF-16 form only; the emoji becomes a surrogate pair.
    seeds.Add("page", std::string(1, '\x04') + Utf16Bytes(fragments + u"\u00AB\u00A0\t\U0001F600"));
    int k = 0;
    for (const Sample& sample : samples) {
        for (std::size_t i = 0; i < sample.Content.Items.size() && i < 4; ++i) {
            const std::string& item = sample.Content.Items[i];
            // Shifting binds tighter than "|", so for k = 5 this byte is 1 | 10 = 11; the UTF-16
            // seed on the next line reads k after the increment and gets 12.
            seeds.Add("page", std::string(1, static_cast<char>(1 | (k++ % 8) << 1)) + item);
            seeds.Add("page",
                      std::string(1, static_cast<char>((k % 8) << 1)) + Utf16Bytes(DecodeBaseText(item)));
        }
    }
}

// The layout is a UTF-16 flag byte, a byte from k % 5, the pattern's length in bytes, the pattern,
// and then the items; every third pattern (k = 0, 3, 6, …) is in UTF-16.
void SearchSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    const std::u16string patterns[] = {u"кот", u"к?т", u"к*т", u"*", u"?", u"а|б", u"Ё", u"the", u"*ab?*d"};
    int k = 0;
    for (const Sample& sample : samples) {
        const std::string items = JoinLines(sample.Content.Items);
        for (const std::u16string& pattern : patterns) {
            const bool utf16 = k++ % 3 == 0;
            const std::string bytes = utf16 ? Utf16Bytes(pattern) : Cp1251(pattern);
            seeds.Add("search", std::string{static_cast<char>(utf16), static_cast<char>(k % 5),
                                            static_cast<char>(bytes.size())} +
                                    bytes + items);
        }
    }
}

// Each sample's description page and up to three of its items are rendered with display flags from
// its header, and one hand-written string adds entities and tags in odd spellings. Every page goes
// in as UTF-16 behind 0, and also as code page 1251 behind 1 when it encodes.
void HtmlSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    ProgramState program;
    std::vector<std::u16string> pages;
    for (const Sample& sample : samples) {
        const std::string header = JoinLines(sample.Content.HeaderLines);
        SetDisplayFlags(program, header);
        pages.push_back(HtmlPage(program, BuildDescriptionPage(header, u' ')));
        for (std::size_t i = 0; i < sample.Content.Items.size() && i < 3; ++i) {
            pages.push_back(ItemPage(program, sample.Content.Items[i]));
        }
        // Night mode flips between samples, so consecutive pages are rendered in both styles.
        program.Settings.NightMode = !program.Settings.NightMode;
    }
    pages.push_back(
        u"a &AMP; b &#39; c &foo; d & e&nbsp;&nbsp;x<br/>y<BR>z<br >w<P>v</p>u</h1 >&laquo;q&raquo;<");
    for (const std::u16string& page : pages) {
        seeds.Add("html", std::string(1, '\0') + Utf16Bytes(page));
        if (EncodeCp1251(page)) seeds.Add("html", std::string(1, '\1') + Cp1251(page));
    }
    // Markup nested far deeper than the page view hands to the toolkit, in code page 1251 alone.
    const std::u16string nestings[][2] = {{u"<table><tr><td>", u"</td></tr></table>"},
                                          {u"<b>", u"</b>"},
                                          {u"<div>", u"</div>"},
                                          {u"<ul>", u"</ul>"}};
    // For "<b>", 6000 openings, one x and 6000 closings make 18 000 + 1 + 24 000 = 42 001
    // characters before HtmlPage wraps them.
    for (const auto& [open, close] : nestings) {
        std::u16string item;
        for (int i = 0; i < 6000; ++i) item += open;
        item += u"x";
        for (int i = 0; i < 6000; ++i) item += close;
        seeds.Add("html", std::string(1, '\1') + Cp1251(HtmlPage(program, item)));
    }
}

void ReaderSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    int k = 0;
    // The first byte steps by 7 per sample: 0, 7, 14 and so on, wrapping within a char.
    for (const Sample& sample : samples)
        seeds.Add("reader", std::string(1, static_cast<char>(k++ * 7)) + sample.Record);
    // Items beyond the page limit, as text and as HTML cut inside a tag.
    const std::string longItem(kMaxPageItemBytes + 100, 'a');
    seeds.Add("reader", std::string(1, '\x0E') + test::MakeBase("long", {"short", longItem}, "noshuffle"));
    seeds.Add("reader",
              std::string(1, '\x0D') +
                  test::MakeBase("longhtml", {longItem.substr(3) + "<a href=x>y</a>", "<b>b</b>"}, "html"));
}

// Besides the samples, one source starts with a UTF-8 byte-order mark and uses CR LF, and one is
// in fortune style with "%" separators and blank and whitespace-only lines between them.
void SourceSeeds(Seeds& seeds, const std::vector<Sample>& samples) {
    for (const Sample& sample : samples) seeds.Add("source", sample.Source);
    seeds.Add("source", "\xEF\xBB\xBFid=bom\r\nname=With CR LF\r\ncount=7\r\n\r\nfirst\r\nsecond|line\r\n");
    seeds.Add("source", "A fortune,\nin two lines.\n%\n\n  \n%\nAnother one.\n");
}

}  // namespace
}  // namespace tarvik

// Samples are read before Seeds empties OUT_DIR. Each target is written by one function alone, so
// the order of these calls changes no file name.
int main(int argc, char** argv) {
    using namespace tarvik;
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds OUT_DIR SAMPLE_BASES_DIR\n");
        return 2;
    }
    const std::vector<Sample> samples = ReadSamples(argv[2]);
    Seeds seeds(argv[1]);
    ChainAndLoadSeeds(seeds, samples);
    HeaderSeeds(seeds, samples);
    PageSeeds(seeds, samples);
    SearchSeeds(seeds, samples);
    HtmlSeeds(seeds, samples);
    SourceSeeds(seeds, samples);
    ReaderSeeds(seeds, samples);
    return 0;
}
