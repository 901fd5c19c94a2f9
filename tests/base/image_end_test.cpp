/*
 * Checks FindImageEnd and FindChainStart. FindImageEnd gives the offset where an executable's own
 * content ends, or -1 for a file it does not take as PE or ELF. FindChainStart finds where the
 * chain of records begins after that end.
 */
#include "base/image_end.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tarvik {
namespace {

std::int32_t ImageEndOf(const test::TempDir& dir, const std::string& bytes) {
    test::WriteFile(dir / "exe", bytes);
    return FindImageEnd(dir / "exe");
}

TEST(FindImageEnd, PeIsTheFurthestEndOfASectionWithRawData) {
    test::TempDir dir;
    const std::vector<test::PeSection> sections = {
        {0x400, 0x1000}, {0x1400, 0x200}, {0, 0x9000}, {0x8000, 0}};
    // Only sections with both fields non-zero count, so 0x1400 + 0x200 = 0x1600 is the furthest
    // end; {0, 0x9000} and {0x8000, 0} are passed over.
    EXPECT_EQ(ImageEndOf(dir, test::MakePe(sections, 0x2000)), 0x1600);
    // PE32+ has a 240-byte optional header; the section table follows it.
    EXPECT_EQ(ImageEndOf(dir, test::MakePe(sections, 0x2000, 240)), 0x1600);
}

TEST(FindImageEnd, RejectsFilesThatAreNotExecutables) {
    test::TempDir dir;
    std::string wrongRelocations = test::MakePe({{0x400, 0x200}}, 0x800);
    // Offset 0x18 of the DOS header is the relocation-table offset. A spoilt signature at 0x80, a
    // PE without sections, a two-byte file and 5000 bytes of x are refused too.
    wrongRelocations[0x18] = 0x41;
    EXPECT_EQ(ImageEndOf(dir, wrongRelocations), -1);
    std::string noSignature = test::MakePe({{0x400, 0x200}}, 0x800);
    noSignature[0x80] = 'X';
    EXPECT_EQ(ImageEndOf(dir, noSignature), -1);
    EXPECT_EQ(ImageEndOf(dir, test::MakePe({}, 0x800)), -1);
    EXPECT_EQ(ImageEndOf(dir, "MZ"), -1);
    EXPECT_EQ(ImageEndOf(dir, std::string(5000, 'x')), -1);
    EXPECT_EQ(FindImageEnd(dir / "missing"), -1);
}

TEST(FindImageEnd, PeSectionTableBeyondTheFileIsNotRead) {
    test::TempDir dir;
    std::string pe = test::MakePe({{0x400, 0x200}}, 0x200);
    pe[0x86] = '\xFF';  // 0xFF.. sections, far more than the file holds
    pe[0x87] = '\xFF';
    EXPECT_EQ(ImageEndOf(dir, pe), -1);
}

TEST(FindImageEnd, ElfIsTheEndOfItsOwnContent) {
    test::TempDir dir;
    EXPECT_EQ(ImageEndOf(dir, test::MakeElf(300)), 300);
    EXPECT_EQ(ImageEndOf(dir, test::MakeElf(300) + std::string(5000, 'x')), 300);
    // A segment that claims more than the file holds marks damaged headers.
    std::string damaged = test::MakeElf(300);
    damaged[0x40 + 0x20 + 2] = 1;
    EXPECT_EQ(ImageEndOf(dir, damaged), -1);
}

TEST(FindImageEnd, OurOwnExecutableEndsWhereItsFileEnds) {
    // /proc/self/exe is Linux's link to the running executable; the test binary carries no chain,
    // so its image end must equal its file size.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(FindImageEnd(self), static_cast<std::int32_t>(std::filesystem::file_size(self)));
}

TEST(FindChainStart, SkipsThePaddingUpToTheFileAlignment) {
    test::TempDir dir;
    const std::string record = test::MakeBase("a", {"x"});
    const std::string pe = test::MakePe({{0x400, 0x1F0}}, 0x5F0);
    struct Case {
        std::string tail;
        std::int64_t start;
    };
    // Zero bytes before the record are passed over: 16 of them lead to 0x600 and 511 to 0x5F0 +
    // 511. With 512 zeros, or junk after the zeros, the start stays at the image end, 0x5F0.
    for (const Case& c :
         {Case{record, 0x5F0}, Case{std::string(16, '\0') + record, 0x600},
          Case{std::string(511, '\0') + record, 0x5F0 + 511}, Case{std::string(512, '\0') + record, 0x5F0},
          Case{std::string(16, '\0') + "junk" + record, 0x5F0}}) {
        test::WriteFile(dir / "exe", pe + c.tail);
        FileReader file(dir / "exe");
        EXPECT_EQ(FindChainStart(file, FindImageEnd(dir / "exe")), c.start);
    }
}

}  // namespace
}  // namespace tarvik
