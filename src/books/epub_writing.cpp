#include "books/epub_writing.h"

#include <zip.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "books/book_metadata.h"
#include "books/item_content.h"
#include "books/xhtml_cleaning.h"
#include "books/xml_text.h"

namespace tarvik {
namespace {

constexpr std::size_t kItemsPerFile = 500;
constexpr std::size_t kBytesPerFile = 256 * 1024;

constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "</rootfiles>\n"
    "</container>\n";

constexpr std::string_view kStyleSheet =
    "h1, h2, .title, .date { text-align: center; }\n"
    "h2 { font-size: 1.1em; margin: 0 0 0.5em 0; }\n"
    ".description { margin-bottom: 1.5em; }\n"
    ".item { border-top: 1px solid #999; padding-top: 0.6em; margin-bottom: 1.2em; }\n"
    "p { margin: 0.3em 0; }\n";

struct ZipEntry {
    std::string Name;
    std::string Bytes;
};

// One XHTML file of a part: its items first to last, counted from 1.
struct PartFile {
    std::string Name;  // "part-2-3.xhtml": part 2, its third file
    std::size_t FirstItem = 0;
    std::size_t LastItem = 0;
    std::string Body;
};

std::string Escaped(std::string_view text) {
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
}

std::string XhtmlDocument(std::string_view title, std::string_view body) {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
        "xml:lang=\"ru\" lang=\"ru\">\n"
        "<head>\n<title>";
    AppendEscaped(document, title);
    document +=
        "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n"
        "<body>\n";
    document += body;
    document += "</body>\n</html>\n";
    return document;
}

std::string ItemXhtml(ItemForm form, std::string_view item) {
    const ItemContent content = ReadItem(item, form.Html, form.Heading);
    std::string xhtml = "<div class=\"item\">";
    if (!content.Heading.empty()) {
        xhtml += "<h2>";
        AppendXhtml(xhtml, content.Heading);
        xhtml += "</h2>";
    }
    AppendXhtml(xhtml, content.Body);
    xhtml += "</div>\n";
    return xhtml;
}

std::vector<PartFile> SplitPart(const BookPart& part, std::size_t partNumber) {
    std::vector<PartFile> files(1);
    PartFile* file = &files.back();
    file->Body = "<h1>" + Escaped(PartTitle(part)) + "</h1>\n<div class=\"description\">";
    AppendXhtml(file->Body, ReadDescription(part));
    file->Body += "</div>\n";
    for (std::size_t i = 0; i < part.Items.size(); ++i) {
        const std::size_t itemsInFile = file->LastItem - file->FirstItem + (file->FirstItem > 0 ? 1 : 0);
        if (itemsInFile >= kItemsPerFile || (itemsInFile > 0 && file->Body.size() >= kBytesPerFile)) {
            files.emplace_back();
            file = &files.back();
        }
        if (file->FirstItem == 0) file->FirstItem = i + 1;
        file->LastItem = i + 1;
        file->Body += ItemXhtml(part.FormOf(i), part.Items[i]);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].Name = "part-" + std::to_string(partNumber);
        if (i > 0) files[i].Name += "-" + std::to_string(i + 1);
        files[i].Name += ".xhtml";
    }
    return files;
}

std::string ManifestId(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.rfind('.')));
}

std::string ItemRange(const PartFile& file) {
    return std::to_string(file.FirstItem) + "\u2013" + std::to_string(file.LastItem);
}

std::string NavDocument(const Book& book, const std::vector<std::vector<PartFile>>& parts) {
    std::string body = "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Содержание</h1>\n<ol>\n";
    if (parts.empty()) body += "<li><a href=\"title.xhtml\">" + Escaped(BookTitle(book)) + "</a></li>\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::vector<PartFile>& files = parts[i];
        body += "<li><a href=\"" + files[0].Name + "\">" + Escaped(PartTitle(book.Parts[i])) + "</a>";
        if (files.size() > 1) {
            body += "\n<ol>\n";
            for (const PartFile& file : files)
                body += "<li><a href=\"" + file.Name + "\">" + ItemRange(file) + "</a></li>\n";
            body += "</ol>\n";
        }
        body += "</li>\n";
    }
    body += "</ol>\n</nav>\n";
    return XhtmlDocument("Содержание", body);
}

std::string TitlePage(const Book& book) {
    std::string body = "<h1 class=\"title\">" + Escaped(BookTitle(book)) + "</h1>\n";
    if (ParseBookDate(book.Date)) body += "<p class=\"date\">" + Escaped(XmlSafeText(book.Date)) + "</p>\n";
    return XhtmlDocument(BookTitle(book), body);
}

std::string Package(const Book& book, const std::vector<std::vector<PartFile>>& parts) {
    const BookDate date = BookDateOrDefault(book);
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" "
        "xml:lang=\"ru\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"book-id\">" +
        BookIdentifier(book) + "</dc:identifier>\n<dc:title>" + Escaped(BookTitle(book)) +
        "</dc:title>\n<dc:language>ru</dc:language>\n";
    if (ParseBookDate(book.Date)) opf += "<dc:date>" + IsoDate(date) + "</dc:date>\n";
    opf += "<meta property=\"dcterms:modified\">" + IsoDate(date) + "T00:00:00Z</meta>\n";
    opf +=
        "</metadata>\n<manifest>\n"
        "<item id=\"title\" href=\"title.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
        "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    for (const std::vector<PartFile>& files : parts) {
        for (const PartFile& file : files) {
            opf += "<item id=\"" + ManifestId(file.Name) + "\" href=\"" + file.Name +
                   "\" media-type=\"application/xhtml+xml\"/>\n";
        }
    }
    opf += "</manifest>\n<spine>\n<itemref idref=\"title\"/>\n<itemref idref=\"nav\"/>\n";
    for (const std::vector<PartFile>& files : parts)
        for (const PartFile& file : files) opf += "<itemref idref=\"" + ManifestId(file.Name) + "\"/>\n";
    opf += "</spine>\n</package>\n";
    return opf;
}

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The archive of entries in memory, the first stored and the rest deflated, each stamped with
// date at midnight.
std::optional<std::string> Zip(const std::vector<ZipEntry>& entries, const BookDate& date) {
    const auto dosDate = static_cast<zip_uint16_t>(((date.Year - 1980) << 9) | (date.Month << 5) | date.Day);
    constexpr zip_uint16_t kDosTime = 0;
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> source(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (source == nullptr) return std::nullopt;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) return std::nullopt;
    // The archive frees its source when it closes; the bytes are read from it after that.
    zip_source_keep(source.get());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entries' bytes outlive the archive, so libzip reads them in place.
        zip_source_t* data = zip_source_buffer(archive, entries[i].Bytes.data(), entries[i].Bytes.size(), 0);
        const zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, entries[i].Name.c_str(), data, 0);
        if (index < 0) {
            if (data != nullptr) zip_source_free(data);
            zip_discard(archive);
            return std::nullopt;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, entry, i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_dostime(archive, entry, kDosTime, dosDate, 0) != 0) {
            zip_discard(archive);
            return std::nullopt;
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(source.get()) != 0) return std::nullopt;
    std::string bytes;
    if (zip_source_stat(source.get(), &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
        bytes.resize(stat.size);
        const zip_int64_t read = zip_source_read(source.get(), bytes.data(), stat.size);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) bytes.clear();
    }
    zip_source_close(source.get());
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace

std::string WriteEpub(const Book& book) {
    std::vector<std::vector<PartFile>> parts;
    parts.reserve(book.Parts.size());
    for (std::size_t i = 0; i < book.Parts.size(); ++i) parts.push_back(SplitPart(book.Parts[i], i + 1));

    std::vector<ZipEntry> entries;
    // The mimetype first and stored: readers identify the file by its first bytes.
    entries.push_back({"mimetype", "application/epub+zip"});
    entries.push_back({"META-INF/container.xml", std::string(kContainer)});
    entries.push_back({"EPUB/package.opf", Package(book, parts)});
    entries.push_back({"EPUB/title.xhtml", TitlePage(book)});
    entries.push_back({"EPUB/nav.xhtml", NavDocument(book, parts)});
    entries.push_back({"EPUB/style.css", std::string(kStyleSheet)});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string title = PartTitle(book.Parts[i]);
        for (PartFile& file : parts[i]) {
            const std::string fileTitle = parts[i].size() > 1 ? title + ", " + ItemRange(file) : title;
            entries.push_back({"EPUB/" + file.Name, XhtmlDocument(fileTitle, file.Body)});
            file.Body.clear();
            file.Body.shrink_to_fit();
        }
    }
    return Zip(entries, BookDateOrDefault(book)).value_or(std::string());
}

}  // namespace tarvik
