/*
 * Builds EPUB files from fixture books with WriteEpub and checks them from the outside: the raw
 * bytes of the first zip entry, the entries libzip reads back, and the text of the package,
 * navigation, NCX, style and part files. Unzip reads an archive held in memory into a name, bytes
 * and compression method per entry, Files turns that list into a map keyed by entry name, and
 * Count tallies occurrences of a string. The last test writes several books to a temporary
 * directory and runs epubcheck on them, and it is skipped when the tool cannot be run.
 */
#include "books/epub_writing.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <map>
#include <memory>
#include <vector>

#include "book_tools.h"
#include "books/cover_drawing.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

// One archive entry as libzip reports it; Method is the compression method from zip_stat, so
// ZIP_CM_STORE means the entry is stored uncompressed.
struct Entry {
    std::string Name;
    std::string Bytes;
    zip_uint16_t Method = 0;
};

// The entries of a zip in memory, in their order.
std::vector<Entry> Unzip(const std::string& bytes) {
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // With freep at 0, libzip does not free the string's buffer, so bytes must outlive the
    // archive; it does, because the archive is discarded before return.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive =
        source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // After a failed open the source still belongs to the caller, so it is freed here; after a
        // successful open, zip_discard releases it along with the archive.
        if (source != nullptr) zip_source_free(source);
        ADD_FAILURE() << "not a zip";
        return entries;
    }
    // Entries are read by index, so the result keeps the archive's directory order, which the
    // mimetype test relies on.
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // The string is sized from the stat before reading, and the read must fill it exactly; a
        // short read is recorded as a test failure, but the entry is kept.
        Entry entry{stat.name, std::string(stat.size, '\0'), stat.comp_method};
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, entry.Bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    return entries;
}

std::map<std::string, std::string> Files(const std::string& epub) {
    std::map<std::string, std::string> files;
    // Entries with the same name collapse into one, and the last one read wins.
    for (Entry& entry : Unzip(epub)) files[entry.Name] = std::move(entry.Bytes);
    return files;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search restarts one byte after each match, so overlapping matches count: Count("aaa",
    // "aa") is 2.
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++count;
    return count;
}

TEST(WriteEpub, StartsWithTheStoredMimetypeAndItsContainer) {
    const std::string epub = WriteEpub(test::PlainBook());
    // The local header of the first entry: no extra field, then the name and the bytes.
    ASSERT_GT(epub.size(), 58u);
    // In a ZIP local file header, offset 26 holds the name and extra-field lengths, and the name
    // starts at 30 when there is no extra field; 30 + 8 bytes of "mimetype" + 20 of content gives
    // the 58 bytes asserted above.
    EXPECT_EQ(epub.substr(26, 4), std::string("\x08\x00\x00\x00", 4));
    EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");
    const std::vector<Entry> entries = Unzip(epub);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].Method, ZIP_CM_STORE);
    EXPECT_EQ(entries[1].Name, "META-INF/container.xml");
    EXPECT_NE(entries[1].Bytes.find("full-path=\"EPUB/package.opf\""), std::string::npos);
}

TEST(WriteEpub, TheSameBookGivesTheSameBytes) {
    const std::string epub = WriteEpub(test::PlainBook());
    // Two writes of the same book must match byte for byte, so nothing in the archive may come
    // from the clock or a random source.
    EXPECT_EQ(WriteEpub(test::PlainBook()), epub);

    // Entry times come from the book's date, at midnight; without a date from a fixed one.
    const auto dosDate = [](const std::string& bytes) { return bytes.substr(10, 4); };
    // dosDate reads offset 10 of the first local header, which holds the DOS modification time
    // followed by the DOS date.
    EXPECT_EQ(dosDate(epub), std::string("\x00\x00\x8D\x5D", 4));  // 13.12.2026
    Book undated = test::PlainBook();
    undated.Date = "";
    const std::string fixed = WriteEpub(undated);
    EXPECT_EQ(dosDate(fixed), std::string("\x00\x00\x21\x28", 4));  // 1.1.2000
    // A date that cannot be read falls back to the same fixed date as a missing one, so the whole
    // archive equals the undated one.
    undated.Date = "вчера";
    EXPECT_EQ(WriteEpub(undated), fixed);
}

TEST(WriteEpub, PackageNamesTheBookAndDatesItsChange) {
    std::map<std::string, std::string> files = Files(WriteEpub(test::PlainBook()));
    const std::string& opf = files["EPUB/package.opf"];
    EXPECT_NE(opf.find("<dc:title>Смех &amp; грех</dc:title>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:language>ru</dc:language>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:identifier id=\"book-id\">urn:uuid:"), std::string::npos);
    EXPECT_NE(opf.find("<meta property=\"dcterms:modified\">2026-12-13T00:00:00Z</meta>"), std::string::npos);

    EXPECT_NE(opf.find("<dc:creator id=\"author\">Народное творчество</dc:creator>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:subject>Юмор</dc:subject>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:description>Что кот сказал хозяину.\n• В базе 3 текста.\n\nИстории с названиями"
                       "</dc:description>"),
              std::string::npos);
    EXPECT_NE(opf.find("href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\""),
              std::string::npos);
    EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover-image\"/>"), std::string::npos);
    EXPECT_NE(opf.find("<spine toc=\"ncx\">\n<itemref idref=\"cover\"/>"), std::string::npos);
    EXPECT_EQ(files["EPUB/cover.png"], DrawCover(test::PlainBook()));

    // An author name with an ampersand must come out escaped in both the package and the NCX.
    Book named = test::PlainBook();
    named.Author = "Кот & Ко";
    files = Files(WriteEpub(named));
    EXPECT_NE(files["EPUB/package.opf"].find("<dc:creator id=\"author\">Кот &amp; Ко</dc:creator>"),
              std::string::npos);
    EXPECT_NE(files["EPUB/toc.ncx"].find("<docAuthor><text>Кот &amp; Ко</text></docAuthor>"),
              std::string::npos);

    // BareBook has no date and no description, so the modification time falls back to the fixed
    // date, and dc:date and dc:description are left out.
    files = Files(WriteEpub(test::BareBook()));
    EXPECT_NE(files["EPUB/package.opf"].find("2000-01-01T00:00:00Z"), std::string::npos);
    EXPECT_EQ(files["EPUB/package.opf"].find("<dc:date>"), std::string::npos);
    EXPECT_EQ(files["EPUB/package.opf"].find("<dc:description>"), std::string::npos);
}

// The contents list every part and the headings of its items, in the navigation document and
// in an NCX for older readers; landmarks point at the cover, the contents and the first part.
TEST(WriteEpub, ContentsListPartsAndTheHeadingsOfTheirItems) {
    std::map<std::string, std::string> files = Files(WriteEpub(test::PlainBook()));
    const std::string& nav = files["EPUB/nav.xhtml"];
    EXPECT_NE(nav.find("<li><a href=\"part-1.xhtml\">Кот &lt;учёный&gt;</a></li>\n"
                       "<li><a href=\"part-2.xhtml\">С заголовками</a>\n<ol>\n"
                       "<li><a href=\"part-2.xhtml#t2-1\">Про чайник</a></li>\n</ol>\n</li>"),
              std::string::npos);
    EXPECT_NE(nav.find("<a epub:type=\"cover\" href=\"cover.xhtml\">"), std::string::npos);
    EXPECT_NE(nav.find("<a epub:type=\"toc\" href=\"nav.xhtml#toc\">"), std::string::npos);
    EXPECT_NE(nav.find("<a epub:type=\"bodymatter\" href=\"part-1.xhtml\">"), std::string::npos);
    const std::string& ncx = files["EPUB/toc.ncx"];
    EXPECT_TRUE(test::IsWellFormedXml(ncx));
    EXPECT_NE(
        ncx.find("<navPoint id=\"n2\" playOrder=\"2\"><navLabel><text>С заголовками</text></navLabel>"
                 "<content src=\"part-2.xhtml\"/>\n<navPoint id=\"n3\" playOrder=\"3\"><navLabel><text>"
                 "Про чайник</text></navLabel><content src=\"part-2.xhtml#t2-1\"/></navPoint>\n</navPoint>"),
        std::string::npos);
    // The three navigation points are one for each part plus one for the single heading in part 2.
    EXPECT_EQ(Count(ncx, "<navPoint "), 3u);
    EXPECT_NE(ncx.find("<meta name=\"dtb:uid\" content=\"urn:uuid:"), std::string::npos);

    // Items and headings keep whole across pages; tables have their lines.
    const std::string& css = files["EPUB/style.css"];
    for (const char* rule : {"break-inside: avoid", "break-after: avoid", "td, th { border: 1px solid"})
        EXPECT_NE(css.find(rule), std::string::npos) << rule;
}

TEST(WriteEpub, PartsShowTheirDescriptionThenTheirItems) {
    std::map<std::string, std::string> files = Files(WriteEpub(test::PlainBook()));
    const std::string& kot = files["EPUB/part-1.xhtml"];
    EXPECT_NE(
        kot.find("<h1>Кот &lt;учёный&gt;</h1>\n<div class=\"description\"><p>Что кот сказал хозяину.</p>"),
        std::string::npos);
    // Plain items join their lines with <br/>; a line that is only % stays as it is, and markup in
    // the item text is escaped rather than kept.
    EXPECT_NE(kot.find("<div class=\"item\"><p>Скидка 50%<br/>%<br/>на всё, кроме котов.</p></div>\n"
                       "<div class=\"item\"><p>a &lt; b &amp;&amp; c &gt; d</p></div>"),
              std::string::npos);
    EXPECT_NE(files["EPUB/part-2.xhtml"].find(
                  "<div class=\"item\"><h2 id=\"t2-1\">Про чайник</h2><p>Чайник закипел и "
                  "ушёл.<br/><br/>Вернулся холодным.</p>"),
              std::string::npos);
    // Every XHTML file in the archive must parse as XML.
    for (const auto& [name, bytes] : files) {
        if (name.size() > 6 && name.substr(name.size() - 6) == ".xhtml") {
            EXPECT_TRUE(test::IsWellFormedXml(bytes)) << name;
        }
    }
}

TEST(WriteEpub, SplitsALargePartIntoFiles) {
    // A single part with no description, holding 1001 one-line items, which is enough to cross the
    // per-file item limit twice.
    Book book{"Много", "", {BookPart{"mnogo", "Много", "", false, false, {}}}};
    for (int i = 1; i <= 1001; ++i) book.Parts[0].Items.push_back("Текст " + std::to_string(i));
    std::map<std::string, std::string> files = Files(WriteEpub(book));
    // Files fill in order with 500 items each, so 1001 items become 500 + 500 + 1 across part-1,
    // part-1-2 and part-1-3, and the second file starts at item 501.
    EXPECT_EQ(Count(files["EPUB/part-1.xhtml"], "<div class=\"item\">"), 500u);
    EXPECT_EQ(Count(files["EPUB/part-1-2.xhtml"], "<div class=\"item\">"), 500u);
    EXPECT_NE(files["EPUB/part-1-2.xhtml"].find("<p>Текст 501</p>"), std::string::npos);
    EXPECT_EQ(Count(files["EPUB/part-1-3.xhtml"], "<div class=\"item\">"), 1u);
    // The contents name the part once: the book shows no numbers of items.
    EXPECT_NE(files["EPUB/nav.xhtml"].find("<li><a href=\"part-1.xhtml\">Много</a></li>\n</ol>"),
              std::string::npos);
    // No "500" in the nav or the NCX shows that split files get no entries or item counts of their
    // own.
    EXPECT_EQ(files["EPUB/nav.xhtml"].find("500"), std::string::npos);
    EXPECT_EQ(files["EPUB/toc.ncx"].find("500"), std::string::npos);
    EXPECT_NE(files["EPUB/package.opf"].find("<itemref idref=\"part-1-3\"/>"), std::string::npos);

    // Long items fill a file sooner.
    book.Parts[0].Items.assign(30, std::string(20 * 1024, 'x'));
    files = Files(WriteEpub(book));
    EXPECT_EQ(Count(files["EPUB/part-1.xhtml"], "<div class=\"item\">"), 13u);
    EXPECT_EQ(Count(files["EPUB/part-1-3.xhtml"], "<div class=\"item\">"), 4u);
}

TEST(WriteEpub, HostileMarkupLeavesNothingThatRunsOrLoads) {
    // Each file whose name does not contain "cover" is searched for every word, and any hit means
    // markup from HostileBook survived into the output.
    for (const auto& [name, bytes] : Files(WriteEpub(test::HostileBook()))) {
        if (name.find("cover") != std::string::npos) continue;  // the book's own cover image
        for (const char* word : {"evil.example", "<script", "javascript", "passwd", "onclick", "<img",
                                 "<iframe", "refresh", "<object", "<embed"})
            EXPECT_EQ(bytes.find(word), std::string::npos) << name << ": " << word;
    }
}

// epubcheck, the format's own validator, finds neither error nor warning, in a few books that
// cover every kind of part.
TEST(WriteEpub, EpubcheckFindsNothingToReport) {
    Book plain = test::PlainBook();
    // A copy of part 2 is padded to 1200 short items, so epubcheck also sees one part split across
    // several files, with headings inside each.
    plain.Parts.push_back(plain.Parts[1]);
    plain.Parts.back().Items.resize(1200, "Заголовок|Текст, который повторяется.");
    const std::vector<std::pair<std::string, Book>> books = {
        {"plain", plain}, {"hostile", test::HostileBook()}, {"bare", test::BareBook()}, {"empty", Book{}}};
    test::TempDir dir;
    std::vector<std::string> paths;
    for (const auto& [name, book] : books) {
        paths.push_back((dir / (name + ".epub")).string());
        test::WriteFile(paths.back(), WriteEpub(book));
    }
    const std::optional<test::CommandRun> run = test::RunEpubcheck(paths);
    if (!run) GTEST_SKIP() << "no epubcheck";
    EXPECT_EQ(run->Status, 0) << run->Output;
    // The success line must appear once for each book, so a single warning in any file brings the
    // count below four.
    EXPECT_EQ(test::Occurrences(run->Output, "No errors or warnings detected."), books.size()) << run->Output;
}

}  // namespace
}  // namespace tarvik
