#include "cli/random_command.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/header.h"
#include "base/item_loading.h"
#include "cli/catalogue_path.h"
#include "cli/cli_error.h"
#include "cli/reader_commands.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// fortune's default bound between short and long texts.
constexpr std::int64_t kDefaultShortLength = 160;

enum class Length { Any, Short, Long };

// One base that may be drawn: its index, how many of its items may be drawn, and those items
// when a length rule picked them.
struct Candidate {
    int Index = 0;
    std::uint64_t Items = 0;
    std::optional<std::vector<std::int32_t>> Eligible;
};

std::uint32_t Seed(const CommandLine& line) {
    if (line.Has("--seed"))
        return static_cast<std::uint32_t>(ParseNumber(line.Value("--seed"), "--seed", 0, UINT32_MAX));
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// The item count the header states: it saves loading every base for one draw.
std::optional<std::uint64_t> StatedCount(const BaseCatalogue& catalogue, int index) {
    const std::string count = HeaderValue(catalogue.Bases[index].HeaderText, "count");
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
    if (!count.empty() && error == std::errc() && end == count.data() + count.size()) return value;
    return std::nullopt;
}

// The upper 64 bits of the 128-bit product a * b, from 32-bit halves: standard C++ has no wider
// integer. No sum below overflows: each is at most 2^64 - 1.
std::uint64_t MultiplyHigh(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow = 0xFFFFFFFF;
    const std::uint64_t lowLow = (a & kLow) * (b & kLow);
    const std::uint64_t highLow = (a >> 32) * (b & kLow);
    const std::uint64_t lowHigh = (a & kLow) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (highLow & kLow) + lowHigh;
    return (a >> 32) * (b >> 32) + (highLow >> 32) + (middle >> 32);
}

// A draw in 0..n-1 (n >= 1) from two outputs of the generator, so that counts past 2^32 work.
std::uint64_t DrawBelow(std::mt19937& generator, std::uint64_t n) {
    const std::uint64_t high = generator();
    const std::uint64_t u = high << 32 | generator();
    return MultiplyHigh(u, n);
}

// The bases to draw from. A base that must be loaded to be weighed, and fails to, is left out
// with a line on err; so is every base that fails when all are checked, as -f does.
std::vector<Candidate> Candidates(const BaseCatalogue& catalogue, const CommandLine& line, bool checkAll,
                                  std::ostream& err) {
    if (line.Flag("-o") && line.Flag("-a")) throw UsageError("-o and -a exclude each other");
    if (line.Flag("-s") && line.Flag("-l")) throw UsageError("-s and -l exclude each other");
    const Length length = line.Flag("-s") ? Length::Short : line.Flag("-l") ? Length::Long : Length::Any;
    const std::int64_t bound =
        ParseNumber(line.Value("-n", std::to_string(kDefaultShortLength)), "-n", 0, INT32_MAX);

    std::vector<int> indexes;
    if (line.Has("--base")) {
        indexes.push_back(PickBase(catalogue, line));
    } else {
        for (int i = 0; i < catalogue.Count(); ++i) indexes.push_back(i);
    }
    std::vector<Candidate> candidates;
    for (const int index : indexes) {
        const bool obscene = HasOption(catalogue.Bases[index].HeaderText, "obscene");
        if (!line.Flag("-a") && obscene != line.Flag("-o")) continue;
        Candidate candidate;
        candidate.Index = index;
        const std::optional<std::uint64_t> stated = StatedCount(catalogue, index);
        if (length == Length::Any && stated && !checkAll) {
            candidate.Items = *stated;
        } else {
            const std::optional<BaseItems> items = LoadItemsOrSay(catalogue, index, err);
            if (!items) continue;
            if (length == Length::Any) {
                candidate.Items = stated.value_or(items->size());
            } else {
                candidate.Eligible.emplace();
                for (std::size_t i = 0; i < items->size(); ++i) {
                    const bool isShort = static_cast<std::int64_t>((*items)[i].size()) <= bound;
                    if (isShort == (length == Length::Short))
                        candidate.Eligible->push_back(static_cast<std::int32_t>(i));
                }
                candidate.Items = candidate.Eligible->size();
            }
        }
        if (candidate.Items > 0) candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// Prints an item of the base drawn: one of those its length rule picked, or any.
void PrintDrawn(const TOneBase& base, const BaseItems& items, const Candidate& chosen,
                std::mt19937& generator, const CommandLine& line, std::ostream& out) {
    const std::size_t item = chosen.Eligible
                                 ? (*chosen.Eligible)[DrawBelow(generator, chosen.Eligible->size())]
                                 : DrawBelow(generator, items.size());
    if (line.Flag("-c")) out << Utf16ToUtf8(DecodeBaseText(base.Id)) << '\n';
    out << ItemAsText(base.HeaderText, items[item], line.Flag("--stars")) << '\n';
}

}  // namespace

int RandomCommand(const CommandLine& line, ToolStreams io) {
    std::mt19937 generator(Seed(line));
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    const bool shares = line.Flag("-f");
    std::vector<Candidate> candidates = Candidates(catalogue, line, shares, io.Err);
    const bool equally = line.Flag("-e");
    const auto total = [&] {
        std::uint64_t sum = 0;
        for (const Candidate& candidate : candidates) sum += equally ? 1 : candidate.Items;
        return sum;
    };
    if (total() == 0) throw CliError("no base holds an item to draw");

    if (shares) {
        for (const Candidate& candidate : candidates) {
            char share[16];
            std::snprintf(share, sizeof share, "%6.2f%%", 100.0 * (equally ? 1 : candidate.Items) / total());
            io.Out << share << '\t' << Utf16ToUtf8(DecodeBaseText(catalogue.Bases[candidate.Index].Id))
                   << '\n';
        }
        return 0;
    }

    // A base drawn that fails to load is told and the draw made again among the others, so
    // that one broken file never ends a greeting.
    for (;;) {
        if (total() == 0) throw CliError("no base holds an item to draw");
        std::uint64_t draw = DrawBelow(generator, total());
        auto chosen = candidates.begin();
        for (; chosen != candidates.end(); ++chosen) {
            const std::uint64_t weight = equally ? 1 : chosen->Items;
            if (draw < weight) break;
            draw -= weight;
        }
        const std::optional<BaseItems> items = LoadItemsOrSay(catalogue, chosen->Index, io.Err);
        // A stated count may be wrong: the draw is among the items there are.
        if (items && items->empty()) io.Err << "tarvik-base: base " << chosen->Index << " holds no items\n";
        if (!items || items->empty()) {
            candidates.erase(chosen);
            continue;
        }
        PrintDrawn(catalogue.Bases[chosen->Index], *items, *chosen, generator, line, io.Out);
        return 0;
    }
}

}  // namespace tarvik
