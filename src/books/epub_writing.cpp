/*
 * Builds an EPUB 3 book as a zip archive, with an NCX and a guide for EPUB 2 readers. WriteEpub
 * first turns every part into XHTML files with Split, which also collects the item headings for
 * the contents. The navigation document, the NCX and the package file are all built from that one
 * list, so their file names and targets agree. The cover PNG, the title page, the fixed container
 * and the style sheet join them, and ZipArchive packs the entries. keepWriting is asked before
 * each item and is passed on to ZipArchive; a stop or any failure yields an empty string.
 */
#include "books/epub_writing.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "books/book_metadata.h"
#include "books/cover_drawing.h"
#include "books/item_content.h"
#include "books/text_lines.h"
#include "books/xhtml_cleaning.h"
#include "books/xml_text.h"
#include "books/zip_writing.h"

namespace tarvik {
namespace {

// A new file begins before the 501st item, or before any item once the file already holds 256 KiB,
// so the last item may carry a file past that size.
constexpr std::size_t kItemsPerFile = 500;
constexpr std::size_t kBytesPerFile = 256 * 1024;

// Points readers to EPUB/package.opf, the name WriteEpub stores the package under.
constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "</rootfiles>\n"
    "</container>\n";

// These classes are the ones the title page, the cover page, the descriptions and the items use.
constexpr std::string_view kStyleSheet =
    "h1, h2, .title, .author, .count, .date, .cover { text-align: center; }\n"
    "h1, h2 { break-after: avoid; page-break-after: avoid; }\n"
    "h2 { font-size: 1.1em; margin: 0 0 0.5em 0; }\n"
    ".description { margin-bottom: 1.5em; }\n"
    ".item { border-top: 1px solid #999; padding-top: 0.6em; margin-bottom: 1.2em; "
    "break-inside: avoid; page-break-inside: avoid; }\n"
    "p { margin: 0.3em 0; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0; }\n"
    "td, th { border: 1px solid #777; padding: 0.2em 0.4em; vertical-align: top; }\n"
    ".cover { margin: 0; padding: 0; }\n"
    ".cover img { max-width: 100%; max-height: 100%; }\n";

// The manifest lists cover.png by name, so a change here needs the same change there.
constexpr std::string_view kCoverImage = "cover.png";

// An item of the contents under its part: a heading and where it stands.
struct ContentsEntry {
    std::string Title;   // plain text
    std::string Target;  // "part-2-3.xhtml#t2-750"
};

// One XHTML file of a part.
struct PartFile {
    std::string Name;  // "part-2-3.xhtml": part 2, its third file
    std::string Body;
};

struct SplitPart {
    std::vector<PartFile> Files;
    std::vector<ContentsEntry> Headings;  // the items' headings, in order
};

std::string Escaped(std::string_view text) {
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
}

// The title is escaped, but body goes in as it is, so callers pass finished markup. Every page
// links style.css in the same folder.
std::string XhtmlDocument(std::string_view title, std::string_view body, std::string_view bodyClass = {}) {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
        "xml:lang=\"ru\" lang=\"ru\">\n"
        "<head>\n<title>";
    AppendEscaped(document, title);
    document += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n<body";
    if (!bodyClass.empty()) document += " class=\"" + std::string(bodyClass) + "\"";
    document += ">\n";
    document += body;
    document += "</body>\n</html>\n";
    return document;
}

// Appends an item; id names its heading, if it shows one, for the contents.
void AppendItemXhtml(std::string& xhtml, const ItemContent& content, const std::string& id) {
    // Only items that show a heading get an id, and only those appear in the contents.
    xhtml += "<div class=\"item\">";
    if (!content.Heading.empty()) {
        xhtml += "<h2 id=\"";
        xhtml += id;
        xhtml += "\">";
        AppendXhtml(xhtml, content.Heading);
        xhtml += "</h2>";
    }
    AppendXhtml(xhtml, content.Body);
    xhtml += "</div>\n";
}

// Nothing when keepWriting stops it.
std::optional<SplitPart> Split(const BookPart& part, std::size_t partNumber, const KeepWriting& keepWriting) {
    SplitPart split;
    split.Files.resize(1);
    PartFile* file = &split.Files.back();
    // The first file opens with the part's title and description, ahead of its items.
    file->Body = "<h1>" + Escaped(PartTitle(part)) + "</h1>\n<div class=\"description\">";
    AppendXhtml(file->Body, ReadDescription(part));
    file->Body += "</div>\n";
    // Part 2 gives "part-2.xhtml", then "part-2-2.xhtml", "part-2-3.xhtml" and so on.
    const auto fileName = [&](std::size_t fileNumber) {
        std::string name = "part-" + std::to_string(partNumber);
        if (fileNumber > 1) name += "-" + std::to_string(fileNumber);
        return name + ".xhtml";
    };
    file->Name = fileName(1);
    std::size_t itemsInFile = 0;
    for (std::size_t i = 0; i < part.Items.size(); ++i) {
        // An empty keepWriting never stops the writing.
        if (keepWriting && !keepWriting()) return std::nullopt;
        // The itemsInFile > 0 test keeps a file from being left without items when its title and
        // description alone pass the size limit.
        if (itemsInFile >= kItemsPerFile || (itemsInFile > 0 && file->Body.size() >= kBytesPerFile)) {
            split.Files.emplace_back();
            file = &split.Files.back();
            file->Name = fileName(split.Files.size());
            itemsInFile = 0;
        }
        ++itemsInFile;
        const ItemForm form = part.FormOf(i);
        // Each item's own form, taken from ItemForms when they are given, decides how ReadItem
        // reads it.
        const ItemContent content = ReadItem(part.Items[i], form.Html, form.Heading);
        // The id counts items across the whole part from 1, so "t2-750" stays unique whichever
        // file holds it.
        const std::string id = "t" + std::to_string(partNumber) + "-" + std::to_string(i + 1);
        if (!content.Heading.empty())
            split.Headings.push_back(
                {LinesText(SplitIntoLines(content.Heading), ' '), file->Name + "#" + id});
        AppendItemXhtml(file->Body, content, id);
    }
    return split;
}

std::string ManifestId(std::string_view fileName) {
    // "part-2-3.xhtml" gives the manifest id "part-2-3", which cannot clash with the fixed ids
    // cover, title, nav, ncx and style.
    return std::string(fileName.substr(0, fileName.rfind('.')));
}

// Where the book's reading starts: its first part, or the title page of a book of none.
std::string BodyStart(const std::vector<SplitPart>& parts) {
    return parts.empty() ? "title.xhtml" : parts.front().Files.front().Name;
}

std::string NavDocument(const Book& book, const std::vector<SplitPart>& parts) {
    std::string body = "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Содержание</h1>\n<ol>\n";
    // A book with no parts still lists its title page, so the list is never empty.
    if (parts.empty()) body += "<li><a href=\"title.xhtml\">" + Escaped(BookTitle(book)) + "</a></li>\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // parts[i] belongs to book.Parts[i], because WriteEpub splits the parts in order, one
        // SplitPart each.
        body += "<li><a href=\"" + parts[i].Files.front().Name + "\">" + Escaped(PartTitle(book.Parts[i])) +
                "</a>";
        if (!parts[i].Headings.empty()) {
            body += "\n<ol>\n";
            for (const ContentsEntry& entry : parts[i].Headings)
                body += "<li><a href=\"" + entry.Target + "\">" + Escaped(entry.Title) + "</a></li>\n";
            body += "</ol>\n";
        }
        body += "</li>\n";
    }
    body += "</ol>\n</nav>\n";
    // The hidden landmarks point to the cover, the title page, the contents and the first text.
    body +=
        "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n<h1>Ориентиры</h1>\n<ol>\n"
        "<li><a epub:type=\"cover\" href=\"cover.xhtml\">Обложка</a></li>\n"
        "<li><a epub:type=\"titlepage\" href=\"title.xhtml\">Титульный лист</a></li>\n"
        "<li><a epub:type=\"toc\" href=\"nav.xhtml#toc\">Содержание</a></li>\n"
        "<li><a epub:type=\"bodymatter\" href=\"" +
        BodyStart(parts) + "\">Тексты</a></li>\n</ol>\n</nav>\n";
    return XhtmlDocument("Содержание", body);
}

// The contents again as an NCX, for reading systems of EPUB 2.
std::string Ncx(const Book& book, const std::vector<SplitPart>& parts) {
    std::size_t order = 0;
    // order numbers every point in document order, for both its id and its playOrder: part 1 is 1,
    // its headings are 2, 3 and so on.
    const auto navPoint = [&order](const std::string& label, const std::string& target) {
        ++order;
        return "<navPoint id=\"n" + std::to_string(order) + "\" playOrder=\"" + std::to_string(order) +
               "\"><navLabel><text>" + Escaped(label) + "</text></navLabel><content src=\"" + target + "\"/>";
    };
    std::string map;
    bool deep = false;
    // Without parts, the title page is the only point and is closed at once.
    if (parts.empty()) map += navPoint(BookTitle(book), "title.xhtml") + "</navPoint>\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part's point is left open so its headings nest inside it; it is closed after them.
        map += navPoint(PartTitle(book.Parts[i]), parts[i].Files.front().Name) + "\n";
        for (const ContentsEntry& entry : parts[i].Headings)
            map += navPoint(entry.Title, entry.Target) + "</navPoint>\n";
        // dtb:depth is 2 when any part has headings, and 1 otherwise.
        deep = deep || !parts[i].Headings.empty();
        map += "</navPoint>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"ru\">\n"
           "<head>\n<meta name=\"dtb:uid\" content=\"" +
           BookIdentifier(book) + "\"/>\n<meta name=\"dtb:depth\" content=\"" + (deep ? "2" : "1") +
           "\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
           "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>" +
           Escaped(BookTitle(book)) + "</text></docTitle>\n<docAuthor><text>" + Escaped(BookAuthor(book)) +
           "</text></docAuthor>\n<navMap>\n" + map + "</navMap>\n</ncx>\n";
}

std::string TitlePage(const Book& book) {
    std::string body = "<p class=\"author\">" + Escaped(BookAuthor(book)) + "</p>\n<h1 class=\"title\">" +
                       Escaped(BookTitle(book)) + "</h1>\n<p class=\"count\">" +
                       Escaped(TextCount(BookItemCount(book))) + "</p>\n";
    // The date is shown as written in the base, and only when it parses.
    if (ParseBookDate(book.Date)) body += "<p class=\"date\">" + Escaped(XmlSafeText(book.Date)) + "</p>\n";
    return XhtmlDocument(BookTitle(book), body);
}

std::string CoverPage(const Book& book) {
    return XhtmlDocument("Обложка",
                         "<div class=\"cover\"><img src=\"" + std::string(kCoverImage) + "\" alt=\"" +
                             Escaped(BookTitle(book)) + "\"/></div>\n",
                         "cover");
}

std::string Package(const Book& book, const std::vector<SplitPart>& parts) {
    // Without a readable date this is 1 January 2000, so dcterms:modified, which EPUB 3 requires,
    // still gets a fixed value.
    const BookDate date = BookDateOrDefault(book);
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" "
        "xml:lang=\"ru\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"book-id\">" +
        BookIdentifier(book) + "</dc:identifier>\n<dc:title>" + Escaped(BookTitle(book)) +
        "</dc:title>\n<dc:creator id=\"author\">" + Escaped(BookAuthor(book)) +
        "</dc:creator>\n<meta refines=\"#author\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n"
        "<dc:language>ru</dc:language>\n<dc:subject>" +
        std::string(kBookSubject) + "</dc:subject>\n";
    // An empty description leaves dc:description out.
    const std::string description = LinesText(BookDescription(book), '\n');
    if (!description.empty()) opf += "<dc:description>" + Escaped(description) + "</dc:description>\n";
    // dc:date appears only for a real date, unlike the modified stamp.
    if (ParseBookDate(book.Date)) opf += "<dc:date>" + IsoDate(date) + "</dc:date>\n";
    opf += "<meta property=\"dcterms:modified\">" + IsoDate(date) + "T00:00:00Z</meta>\n";
    // Readers of EPUB 2 find the cover by this.
    opf += "<meta name=\"cover\" content=\"cover-image\"/>\n";
    opf +=
        "</metadata>\n<manifest>\n"
        "<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"cover-image\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>\n"
        "<item id=\"title\" href=\"title.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    // Every part file needs a manifest item and a spine entry, both in the order the parts and
    // their files were split.
    for (const SplitPart& part : parts) {
        for (const PartFile& file : part.Files) {
            opf += "<item id=\"" + ManifestId(file.Name) + "\" href=\"" + file.Name +
                   "\" media-type=\"application/xhtml+xml\"/>\n";
        }
    }
    // Reading order: the cover, the title page, the contents, then the parts.
    opf +=
        "</manifest>\n<spine toc=\"ncx\">\n<itemref idref=\"cover\"/>\n"
        "<itemref idref=\"title\"/>\n<itemref idref=\"nav\"/>\n";
    for (const SplitPart& part : parts)
        for (const PartFile& file : part.Files) opf += "<itemref idref=\"" + ManifestId(file.Name) + "\"/>\n";
    // The guide serves EPUB 2 readers; its text reference points to the same start as the
    // landmarks.
    opf +=
        "</spine>\n<guide>\n<reference type=\"cover\" title=\"Обложка\" href=\"cover.xhtml\"/>\n"
        "<reference type=\"toc\" title=\"Содержание\" href=\"nav.xhtml\"/>\n"
        "<reference type=\"text\" title=\"Тексты\" href=\"" +
        BodyStart(parts) + "\"/>\n</guide>\n</package>\n";
    return opf;
}

}  // namespace

std::string WriteEpub(const Book& book, const KeepWriting& keepWriting) {
    std::vector<SplitPart> parts;
    parts.reserve(book.Parts.size());
    // All parts are split before the cover is drawn, so a stop ends the work early and returns
    // nothing.
    for (std::size_t i = 0; i < book.Parts.size(); ++i) {
        std::optional<SplitPart> part = Split(book.Parts[i], i + 1, keepWriting);
        if (!part) return {};
        parts.push_back(std::move(*part));
    }

    std::string cover = DrawCover(book);
    // Without a cover there is no book.
    if (cover.empty()) return {};
    std::vector<ZipEntry> entries;
    // The mimetype first and stored: readers identify the file by its first bytes.
    entries.push_back({"mimetype", "application/epub+zip"});
    entries.push_back({"META-INF/container.xml", std::string(kContainer)});
    entries.push_back({"EPUB/package.opf", Package(book, parts)});
    entries.push_back({"EPUB/cover.xhtml", CoverPage(book)});
    entries.push_back({"EPUB/" + std::string(kCoverImage), std::move(cover)});
    entries.push_back({"EPUB/title.xhtml", TitlePage(book)});
    entries.push_back({"EPUB/nav.xhtml", NavDocument(book, parts)});
    entries.push_back({"EPUB/toc.ncx", Ncx(book, parts)});
    entries.push_back({"EPUB/style.css", std::string(kStyleSheet)});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string title = PartTitle(book.Parts[i]);
        for (PartFile& file : parts[i].Files) {
            entries.push_back({"EPUB/" + file.Name, XhtmlDocument(title, file.Body)});
            // Each body is freed once it is wrapped, so a part's text is not held twice while the
            // archive is built.
            file.Body.clear();
            file.Body.shrink_to_fit();
        }
    }
    // The zip entries are dated by the book's date, or 1 January 2000 when it has none; a failed
    // or stopped archive gives an empty string.
    return ZipArchive(std::move(entries), BookDateOrDefault(book), keepWriting).value_or(std::string());
}

}  // namespace tarvik
