/*
 * Reads and writes the text form of a base. ParseBaseSource walks the lines once: lines before the
 * first empty one are header lines, each encoded to code page 1251 and checked as key=value, and
 * each line after it is an item; the id is then checked over the whole header. FormatBaseSource
 * goes the other way, turning each line back into UTF-8 and refusing lines that would not parse
 * back the same.
 */
#include "cli/base_source.h"

#include "base/base_file.h"
#include "base/header.h"
#include "cli/cli_error.h"
#include "cli/source_text.h"
#include "text/cp1251.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// The '=' must follow at least one character, so "=x" fails while "k=" passes with an empty value.
bool IsKeyValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && equals > 0;
}

}  // namespace

BaseContent ParseBaseSource(std::string_view source, const std::string& name, SourceEncoder& encoder) {
    source = WithoutByteOrderMark(source);
    auto fail = [&](std::size_t line, const std::string& what) {
        throw CliError(name + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what);
    };
    BaseContent content;
    bool inHeader = true;
    std::size_t idLine = 0;
    ForEachTextLine(source, [&](std::string_view line, std::size_t number) {
        // Only the first empty line ends the header; any later empty line is an item and fails as
        // empty.
        if (inHeader && line.empty()) {
            inHeader = false;
            return;
        }
        std::string encoded = encoder.Encode(line, name + ":" + std::to_string(number));
        if (inHeader) {
            if (!IsKeyValue(encoded)) fail(number, "a header line has the form key=value");
            // Keeps the first line with a non-empty id, so that an unsafe id can be reported at
            // that line.
            if (idLine == 0 && !HeaderValue(encoded, "id").empty()) idLine = number;
            content.HeaderLines.push_back(std::move(encoded));
        } else {
            if (encoded.empty()) fail(number, "empty item");
            content.Items.push_back(std::move(encoded));
        }
    });
    if (inHeader) fail(0, "no empty line after the header");
    const std::string id = HeaderValue(JoinLines(content.HeaderLines), "id");
    if (id.empty()) fail(0, "the header has no id line");
    if (!IsSafeBaseId(id)) fail(idLine, "the id may not be \".\" or \"..\" nor hold \"/\", \"\\\" or \":\"");
    return content;
}

std::string FormatBaseSource(const BaseContent& content) {
    std::string source;
    auto append = [&](const std::string& line, const char* what, std::size_t number) {
        if (line.find('\n') != std::string::npos) {
            throw CliError(std::string(what) + " " + std::to_string(number) + " holds a line feed");
        }
        source += Cp1251ToUtf8(line);
        source += '\n';
    };
    for (std::size_t i = 0; i < content.HeaderLines.size(); ++i) {
        if (!IsKeyValue(content.HeaderLines[i])) {
            throw CliError("header line " + std::to_string(i + 1) + " is not key=value");
        }
        append(content.HeaderLines[i], "header line", i + 1);
    }
    // The empty line that ends the header is written even when there are no header lines.
    source += '\n';
    for (std::size_t i = 0; i < content.Items.size(); ++i) {
        // Items are counted from 0 in these messages, and header lines from 1.
        if (content.Items[i].empty()) throw CliError("item " + std::to_string(i) + " is empty");
        append(content.Items[i], "item", i);
    }
    return source;
}

}  // namespace tarvik
