// The catalogue over arbitrary bytes, taken three ways: as a chain appended to a small real
// executable, as an executable of its own (its PE or ELF headers read first), and as one base
// file. Every record listed must lie inside its file and be sound enough to open; opening it
// may fail but must stay inside the file.

#include <stdlib.h>

#include <cstdint>

#include "base/catalogue.h"
#include "base/file_reader.h"
#include "base/image_end.h"
#include "base/item_loading.h"
#include "base/record.h"
#include "fuzz_support.h"
#include "support/fixtures.h"

namespace tarvik::fuzz {
namespace {

// The folder searched is the scratch folder, whose one base file is base.trv.
void CheckEntries(const BaseCatalogue& catalogue) {
    std::int64_t previousEnd = 0;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        const std::int64_t fileSize =
            FileReader(base.Source == BaseSource::Folder ? ScratchPath("base.trv") : base.SourcePath).Size();
        Check(base.HeaderSize >= 0 &&
                  std::int64_t{base.RecordSize} >= kRecordFixedSize + std::int64_t{base.HeaderSize},
              "a listed record is smaller than its own header");
        Check(static_cast<std::int64_t>(base.HeaderText.size()) == base.HeaderSize,
              "header text of the wrong size");
        Check(base.RecordOffset >= previousEnd, "records of a chain overlap or go backwards");
        Check(std::int64_t{base.RecordOffset} + kRecordFixedSize + base.HeaderSize <= fileSize,
              "a listed header runs past the end of the file");
        previousEnd = std::int64_t{base.RecordOffset} + base.RecordSize;
        if (const std::optional<BaseItems> items = LoadBaseItems(catalogue, i)) {
            Check(items->Text().size() <= static_cast<std::size_t>(base.UnpackedSize),
                  "more items text than the record says it holds");
        }
    }
}

// The folders searched after the executable's are made empty ones, so that the bases of the
// machine running the fuzzer stay out of the catalogue.
bool SearchNoOtherFolders() {
    const std::string none = ScratchPath("none").string();
    return setenv("XDG_DATA_HOME", none.c_str(), 1) == 0 && setenv("XDG_DATA_DIRS", none.c_str(), 1) == 0;
}

void CheckCatalogueOf(const std::filesystem::path& path) {
    CheckEntries(BuildCatalogue(path));
    const BaseCatalogue single = CatalogueFromFile(path);
    Check(single.Count() <= 1, "a base file gave more than one base");
    CheckEntries(single);
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik;
    using namespace tarvik::fuzz;
    static const std::string elf = test::MakeElf(4096);
    static const bool isolated = SearchNoOtherFolders();
    Check(isolated, "the folders of bases could not be set");
    const std::string_view bytes = Bytes(data, size);

    // With no more than 2048 bytes after it, the executable has no chain and its folder is
    // searched, where the same bytes lie as a base file.
    const std::filesystem::path exe = ScratchPath("tarvik");
    const std::filesystem::path baseFile = ScratchPath("base.trv");
    WriteScratch(exe, elf + std::string(bytes));
    WriteScratch(baseFile, bytes);
    CheckCatalogueOf(exe);
    CheckCatalogueOf(baseFile);

    FileReader file(baseFile);
    const std::vector<RecordHeader> chain = WalkChain(file, 0);
    Check(chain.size() <= size / kRecordFixedSize, "more records than the bytes can hold");
    return 0;
}
