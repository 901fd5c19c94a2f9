// The search through the largest base when nothing matches: plain and with wildcards, each beside
// a bare memmem over the same bytes.
#include <benchmark/benchmark.h>
#include <string.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/item_loading.h"
#include "largest_base.h"
#include "reader/item_search.h"
#include "text/ansi.h"

namespace tarvik {
namespace {

// The largest base with every т and в made ц and ф, so that none of the patterns occurs.
const BaseItems& LargestBase() {
    static const BaseItems items = [] {
        std::string text;
        text.reserve(bench::kLargestTextSize);
        for (std::string& item : bench::MakeLargestItems()) {
            std::replace(item.begin(), item.end(), '\xF2', '\xF6');
            std::replace(item.begin(), item.end(), '\xE2', '\xF4');
            text += item;
            text += "\r\n";
        }
        auto buffer = std::make_unique<char[]>(text.size());
        std::memcpy(buffer.get(), text.data(), text.size());
        return BaseItems(std::move(buffer), text.size());
    }();
    return items;
}

const std::string kWord = UpperAnsi("\xEA\xEE\xF2");  // КОТ

void BM_Memmem(benchmark::State& state) {
    const std::string_view text = LargestBase().Text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(memmem(text.data(), text.size(), kWord.data(), kWord.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_UpperCaseBase(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SearchText(LargestBase()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LargestBase().Text().size()));
}

void Search(benchmark::State& state, const std::string& pattern) {
    const SearchText search(LargestBase());
    if (search.FindItem(pattern, 0) != -1) state.SkipWithError("the pattern occurs in the base");
    for (auto _ : state) benchmark::DoNotOptimize(search.FindItem(pattern, 0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LargestBase().Text().size()));
}

void BM_SearchPlain(benchmark::State& state) { Search(state, kWord); }
void BM_SearchPlainOneLetter(benchmark::State& state) { Search(state, UpperAnsi("\xF2")); }       // т
void BM_SearchPlainTwoLetters(benchmark::State& state) { Search(state, UpperAnsi("\xEE\xF2")); }  // от

// Every item that a wildcard pattern with a trailing star finds, one search after another, as find lists
// them.
void BM_FindAllWildcardTrailingStar(benchmark::State& state) {
    const SearchText search(LargestBase());
    const std::string pattern = UpperAnsi("*\xE0*\xE1*");  // а*б
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (std::int32_t found = search.FindItem(pattern, 0); found >= 0;
             found = search.FindItem(pattern, found + 1)) {
            ++hits;
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LargestBase().Text().size()));
}
void BM_SearchWildcardQuestion(benchmark::State& state) { Search(state, UpperAnsi("*\xEA?\xF2*")); }  // к?т
void BM_SearchWildcardStars(benchmark::State& state) {
    Search(state, UpperAnsi("*\xE0*\xE1*\xE2*"));
}  // а*б*в

BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainOneLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainTwoLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllWildcardTrailingStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWildcardQuestion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWildcardStars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperCaseBase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
