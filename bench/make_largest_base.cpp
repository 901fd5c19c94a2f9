// Writes a base of the largest real size, or N times it (the items repeated), to a file:
//   make_largest_base N OUT.trv
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "base/record_writer.h"
#include "largest_base.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_largest_base N OUT.trv\n");
        return 2;
    }
    const long times = std::strtol(argv[1], nullptr, 10);
    tarvik::BaseContent content = tarvik::bench::MakeLargestBase();
    const std::vector<std::string> items = std::move(content.Items);
    content.Items.clear();
    for (long i = 0; i < times; ++i) content.Items.insert(content.Items.end(), items.begin(), items.end());
    const std::optional<std::string> record = tarvik::WriteBase(content);
    if (!record) return 1;
    std::ofstream(argv[2], std::ios::binary) << *record;
    return 0;
}
