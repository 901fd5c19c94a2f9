// Fills a folder with N bases for the costs that grow with the user's bases: copies of the
// sample bases under new ids, and every 300th a copy of LARGE under a new id. With LARGE made by
// make_sample_like_base.sh, 10 000 bases hold about 190 MiB of text.
//   make_many_bases N FOLDER LARGE.trv SAMPLE.trv...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "base/record_writer.h"

namespace {

// A base's header and items text, its id line left out.
struct Source {
    std::string Header;
    std::string Items;
};

Source Read(const std::filesystem::path& file) {
    const tarvik::BaseCatalogue catalogue = tarvik::CatalogueFromFile(file);
    const std::optional<tarvik::BaseItems> items =
        catalogue.Count() == 1 ? tarvik::LoadBaseItems(catalogue, 0) : std::nullopt;
    if (!items) {
        std::fprintf(stderr, "make_many_bases: cannot load %s\n", file.c_str());
        std::exit(1);
    }
    Source source;
    const std::string& header = catalogue.Bases[0].HeaderText;
    for (std::size_t at = 0; at < header.size();) {
        std::size_t end = header.find('\n', at);
        end = end == std::string::npos ? header.size() : end + 1;
        if (header.compare(at, 3, "id=") != 0) source.Header += header.substr(at, end - at);
        at = end;
    }
    source.Items = std::string(items->Text());
    return source;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_many_bases N FOLDER LARGE.trv SAMPLE.trv...\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    const Source large = Read(argv[3]);
    std::vector<Source> samples;
    for (int i = 4; i < argc; ++i) samples.push_back(Read(argv[i]));
    for (long i = 0; i < count; ++i) {
        const Source& source = i % 300 == 0 ? large : samples[static_cast<std::size_t>(i) % samples.size()];
        char id[32];
        std::snprintf(id, sizeof id, "many%05ld", i);
        const std::optional<std::string> record =
            tarvik::BuildRecord("id=" + std::string(id) + "\r\n" + source.Header, source.Items);
        if (!record) return 1;
        std::ofstream(folder / (std::string(id) + ".trv"), std::ios::binary) << *record;
    }
    return 0;
}
