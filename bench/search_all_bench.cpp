// The search through every base of a folder holding the sample bases and a base of the largest
// real size, each base loaded, searched and let go in turn; and a search up to its list of hits
// shown (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "base/catalogue.h"
#include "base/record_writer.h"
#include "largest_base.h"
#include "reader/catalogue_search.h"
#include "reader/platform.h"
#include "reader/reading_session.h"
#include "ui/search_hits_window.h"

namespace tarvik {
namespace {

// The samples the build packed, beside the largest base, in a folder of their own.
const BaseCatalogue& Folder() {
    static QTemporaryDir folder;
    static const BaseCatalogue catalogue = [] {
        for (const auto& entry : std::filesystem::directory_iterator(TARVIK_SAMPLES_DIR)) {
            if (entry.path().extension() == ".trv") {
                std::filesystem::copy_file(
                    entry.path(),
                    folder.filePath(QString::fromStdString(entry.path().filename())).toStdString());
            }
        }
        std::ofstream(folder.filePath("largest.trv").toStdString(), std::ios::binary)
            << *WriteBase(bench::MakeLargestBase());
        return CatalogueFromFolder(folder.path().toStdString());
    }();
    return catalogue;
}

// A search; hits counts what it found.
void BM_SearchAllBases(benchmark::State& state, const std::u16string& text) {
    const std::string pattern = SearchPattern(text);
    std::size_t hits = 0;
    for (auto _ : state) hits = FindInEveryBase(Folder(), pattern, false)->Hits.size();
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["bases"] = Folder().Count();
}

// A store that holds nothing: the search reads the filter mode from it.
class EmptyStore final : public SettingsStore {
public:
    StoredValue Read(std::string_view) const override { return {}; }
    void Write(std::string_view, std::int32_t) override {}
};

// The program's session over the bases.
ReadingSession& Session() {
    static ProgramState program;
    static EmptyStore store;
    static Favourites favourites{std::filesystem::path()};
    static ReadingSession session(program, store, favourites);
    if (session.Catalogue().Bases.empty()) session.SetCatalogue(Folder());
    return session;
}

// From the search confirmed to the window of its hits painted.
void BM_SearchToHitsShown(benchmark::State& state, const std::u16string& text) {
    for (auto _ : state) {
        ui::SearchHitsWindow window(
            Session(), *Session().SearchEveryBase(text), [](const CatalogueHit&) {}, nullptr);
        window.show();
        window.repaint();
        QApplication::processEvents();
    }
}

BENCHMARK_CAPTURE(BM_SearchAllBases, plain_no_hit, u"зебрах")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAllBases, plain_common, u"на")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAllBases, wildcard_question, u"к?т")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAllBases, wildcard_stars, u"а*б*в")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchToHitsShown, plain_common, u"на")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchToHitsShown, wildcard_question, u"к?т")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
