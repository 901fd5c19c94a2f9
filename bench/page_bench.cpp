// Building an item page of 10 KB in stars mode, the filter's 61 rows included.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "reader/page_renderer.h"

namespace tarvik {
namespace {

// Random Cyrillic words in lines of about 200 characters, with a masked word now and then.
std::u16string TenKilobyteItem() {
    std::mt19937 random(10240);
    std::u16string text;
    while (text.size() < 10240) {
        if (random() % 40 == 0) text += u"сука ";
        const std::size_t length = 2 + random() % 9;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'а' + random() % 32);
        text += random() % 30 == 0 ? u'|' : u' ';
    }
    text.resize(10240);
    return text;
}

void BM_ShowTextPageStars(benchmark::State& state) {
    const std::u16string item = TenKilobyteItem();
    ProgramState program;
    program.Settings.AntiMat = AntiMatMode::Stars;
    program.OptionHeader = true;
    for (auto _ : state) benchmark::DoNotOptimize(TextPage(program, item));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(item.size()));
}

BENCHMARK(BM_ShowTextPageStars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
