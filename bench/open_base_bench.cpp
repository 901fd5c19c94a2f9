// Opening the largest base, beside the bare libdeflate and zlib inflates of the same stream,
// and the peak memory that an open takes.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <malloc.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "base/record.h"
#include "base/record_writer.h"
#include "largest_base.h"

namespace {

// liveBytes is the usable size of the blocks now held through operator new. peakBytes is the
// highest value liveBytes has reached since it was last reset.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void Track(void* block) {
    if (!block) return;
    // The usable size is counted rather than the requested size, so Release subtracts exactly what
    // was added for the same block.
    const std::size_t live = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    // Raises the peak only while live is above it. A failed compare_exchange_weak reloads peak, so
    // a higher peak stored by another thread ends the loop.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
}

}  // namespace

namespace {

void* Allocate(std::size_t size) noexcept {
    // A zero-byte request still gets a distinct non-null block, as operator new requires.
    void* block = std::malloc(size == 0 ? 1 : size);
    Track(block);
    return block;
}

void Release(void* block) noexcept {
    if (block) liveBytes -= malloc_usable_size(block);
    std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    // The throwing forms of new must signal failure with bad_alloc, not with a null return.
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

// Every C++ allocation is counted, so the peak of an open shows what the base costs.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
// The sized deletes ignore the size, because Release reads the block's own usable size.
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

namespace {

// The base written once to a temporary folder and listed from there. It keeps the catalogue for
// OpenBase and the raw zlib stream for the bare inflates.
struct LargestBase {
    tarvik::BaseCatalogue catalogue;
    std::string stream;  // the record's items stream
    std::size_t unpackedSize = 0;

    LargestBase() {
        const std::string record = *tarvik::WriteBase(tarvik::bench::MakeLargestBase());
        const auto folder = std::filesystem::temp_directory_path() / "tarvik-open-base-bench";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "largest.trv", std::ios::binary) << record;
        catalogue = tarvik::CatalogueFromFolder(folder);
        const tarvik::TOneBase& base = catalogue.Bases.at(0);
        // Everything after the fixed record part and the header is the compressed items stream.
        // The file holds a single record, so that is the rest of the record.
        stream = record.substr(tarvik::kRecordFixedSize + base.HeaderSize);
        unpackedSize = static_cast<std::size_t>(base.UnpackedSize);
    }
};

// Built on first call and shared afterwards. Each benchmark calls it before its loop, so writing
// the base is never timed.
const LargestBase& Largest() {
    static const LargestBase base;
    return base;
}

void BM_BareUncompress(benchmark::State& state) {
    const LargestBase& base = Largest();
    for (auto _ : state) {
        // A fresh buffer each iteration, as an open would need, so its allocation is part of the
        // time.
        std::unique_ptr<char[]> text(new char[base.unpackedSize]);
        uLongf size = base.unpackedSize;
        uncompress(reinterpret_cast<Bytef*>(text.get()), &size,
                   reinterpret_cast<const Bytef*>(base.stream.data()), base.stream.size());
        benchmark::DoNotOptimize(text.get());
    }
    state.SetBytesProcessed(state.iterations() * base.unpackedSize);
}

void BM_BareLibdeflate(benchmark::State& state) {
    const LargestBase& base = Largest();
    // One decompressor for all iterations, so only the inflate and the buffer are timed.
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        std::unique_ptr<char[]> text(new char[base.unpackedSize]);
        libdeflate_zlib_decompress(decompressor, base.stream.data(), base.stream.size(), text.get(),
                                   base.unpackedSize, nullptr);
        benchmark::DoNotOptimize(text.get());
    }
    libdeflate_free_decompressor(decompressor);
    state.SetBytesProcessed(state.iterations() * base.unpackedSize);
}

void BM_OpenBase(benchmark::State& state) {
    const LargestBase& base = Largest();
    // A fixed seed for the generator OpenBase takes keeps runs comparable.
    std::mt19937 generator(12345);
    for (auto _ : state) {
        tarvik::ReaderState reader;
        if (!tarvik::OpenBase(base.catalogue, 0, generator, reader))
            state.SkipWithError("the base fails to load");
        benchmark::DoNotOptimize(reader.DisplayOrder.data());
    }
    state.SetBytesProcessed(state.iterations() * base.unpackedSize);

    // One more open, alone, for its memory: what it holds at its peak over what was live.
    const std::size_t before = liveBytes;
    // Resetting the peak to what is live now makes peakBytes - before measure this one open alone.
    peakBytes = before;
    std::size_t items = 0;
    {
        // The reader lives only in this block, so its memory is freed before the counters are
        // read.
        tarvik::ReaderState reader;
        tarvik::OpenBase(base.catalogue, 0, generator, reader);
        items = reader.ItemList.size();
    }
    // The text, the packed stream in a buffer apart, the index and the reading order (4 bytes
    // an item each), and a MiB.
    const double budget = static_cast<double>(base.unpackedSize + base.stream.size() + 8 * items + (1 << 20));
    state.counters["items"] = static_cast<double>(items);
    // In MiB, like the other counters.
    state.counters["peak_MiB"] = static_cast<double>(peakBytes - before) / (1 << 20);
    state.counters["budget_MiB"] = budget / (1 << 20);
    state.counters["compressed_MiB"] = static_cast<double>(base.stream.size()) / (1 << 20);
}

}  // namespace

BENCHMARK(BM_BareLibdeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBase)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
