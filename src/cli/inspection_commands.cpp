/*
 * Implements the read-only commands that print what a catalogue of bases holds. Each opens the
 * catalogue from the positional paths through OpenCatalogues and prints the stored code page 1251
 * text as UTF-8. items and check load item texts, while list and header read only catalogue
 * fields.
 */
#include "cli/inspection_commands.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/header.h"
#include "base/item_loading.h"
#include "cli/catalogue_path.h"
#include "cli/cli_error.h"
#include "text/cp1251.h"

namespace tarvik {

int ListCommand(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        io.Out << i << '\t' << Cp1251ToUtf8(base.Id) << '\t' << Cp1251ToUtf8(base.Name) << '\t'
               << base.RecordOffset << '\t' << base.RecordSize << '\t' << base.HeaderSize << '\t'
               << base.UnpackedSize << '\n';
    }
    return 0;
}

int HeaderCommand(const CommandLine& line, ToolStreams io) {
    // KEY is the last positional, which the syntax's minimum of 1 guarantees, so every word before
    // it is a path. For "header a.trv b.trv name" the paths are {a.trv, b.trv} and the key is
    // "name".
    const std::vector<std::string> paths(line.Positional.begin(), line.Positional.end() - 1);
    const BaseCatalogue catalogue = OpenCatalogues(paths);
    const TOneBase& base = catalogue.Bases[PickBase(catalogue, line)];
    // The key is converted to code page 1251 to match the stored header text, and the value is
    // converted back to UTF-8.
    io.Out << Cp1251ToUtf8(HeaderValue(base.HeaderText, Cp1251Argument(line.Positional.back(), "KEY")))
           << '\n';
    return 0;
}

int ItemsCommand(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    const int index = PickBase(catalogue, line);
    const BaseItems items = LoadItems(catalogue, index);
    std::vector<std::int32_t> order;
    if (line.Has("--order")) {
        // The seed is limited to 0..UINT32_MAX, so the cast loses nothing, and the same SEED
        // always seeds the generator identically.
        std::mt19937 generator(
            static_cast<std::uint32_t>(ParseNumber(line.Value("--order"), "--order", 0, UINT32_MAX)));
        order = BuildDisplayOrder(items.size(), catalogue.Bases[index].HeaderText, generator);
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) order.push_back(static_cast<std::int32_t>(i));
    }
    // Lines go out in blocks rather than a few bytes at a time.
    constexpr std::size_t kBlock = 1 << 16;
    std::string block;
    for (const std::int32_t i : order) {
        block += std::to_string(i);
        block += '\t';
        // i is the stored index, so shuffled output still names each item's place in the base.
        AppendCp1251AsUtf8(block, items[i]);
        block += '\n';
        if (block.size() >= kBlock) {
            io.Out << block;
            block.clear();
        }
    }
    io.Out << block;
    return 0;
}

int CheckCommand(const CommandLine& line, ToolStreams io) {
    const BaseCatalogue catalogue = OpenCatalogues(line.Positional);
    int failed = 0;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TOneBase& base = catalogue.Bases[i];
        io.Out << i << '\t' << Cp1251ToUtf8(base.Id) << '\t';
        LoadFailure failure;
        const std::optional<BaseItems> items = LoadBaseItems(catalogue, i, &failure);
        if (!items) {
            io.Out << "fails to load: " << LoadFailureText(catalogue, i, failure) << '\n';
            ++failed;
            // A base that fails gets its line and the loop goes on, so every base is reported
            // before the error is thrown.
            continue;
        }
        const std::string count = HeaderValue(base.HeaderText, "count");
        // The count is compared as text, so a header count of "0100" differs from 100 items.
        const bool matches = count == std::to_string(items->size());
        io.Out << "loads\t" << items->size() << " items\tcount " << Cp1251ToUtf8(count) << '\t'
               << (matches ? "matches" : "differs") << '\n';
    }
    // The throw comes after all lines are printed; RunTool turns it into one error line and status
    // 1.
    if (failed > 0)
        throw CliError(std::to_string(failed) + " of " + std::to_string(catalogue.Count()) +
                       " bases fail to load");
    return 0;
}

}  // namespace tarvik
