#include "cli/base_source.h"

#include <cstdio>

#include "base/base_file.h"
#include "base/header.h"
#include "cli/cli_error.h"
#include "cli/text_lines.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw CliError("line " + std::to_string(line) + ": " + what);
}

std::string HexCode(char16_t c) {
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

// One source line as code page 1251.
std::string EncodeLine(std::string_view line, std::size_t number) {
    const std::optional<std::u16string> text = Utf8ToUtf16(line);
    if (!text) Fail(number, "not valid UTF-8");
    for (char16_t c : *text) {
        // A zero byte would end the text and a CR the line when the base is read.
        if (c == u'\0' || c == u'\r') Fail(number, "holds the control character " + HexCode(c));
    }
    const std::size_t bad = FindNonCp1251(*text);
    if (bad != std::u16string::npos) Fail(number, "the character " + HexCode((*text)[bad]) + " is not in code page 1251");
    return *EncodeCp1251(*text);
}

bool IsKeyValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && equals > 0;
}

}  // namespace

BaseContent ParseBaseSource(std::string_view source) {
    if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) source.remove_prefix(kByteOrderMark.size());
    BaseContent content;
    bool inHeader = true;
    std::size_t idLine = 0;
    ForEachTextLine(source, [&](std::string_view line, std::size_t number) {
        if (inHeader && line.empty()) {
            inHeader = false;
            return;
        }
        std::string encoded = EncodeLine(line, number);
        if (inHeader) {
            if (!IsKeyValue(encoded)) Fail(number, "a header line has the form key=value");
            if (idLine == 0 && !HeaderValue(encoded, "id").empty()) idLine = number;
            content.HeaderLines.push_back(std::move(encoded));
        } else {
            if (encoded.empty()) Fail(number, "empty item");
            content.Items.push_back(std::move(encoded));
        }
    });
    if (inHeader) throw CliError("no empty line after the header");
    const std::string id = HeaderValue(JoinLines(content.HeaderLines), "id");
    if (id.empty()) throw CliError("the header has no id line");
    if (!IsSafeBaseId(id)) Fail(idLine, "the id may not be \".\" or \"..\" nor hold \"/\", \"\\\" or \":\"");
    return content;
}

std::string FormatBaseSource(const BaseContent& content) {
    std::string source;
    auto append = [&](const std::string& line, const char* what, std::size_t number) {
        if (line.find('\n') != std::string::npos) {
            throw CliError(std::string(what) + " " + std::to_string(number) + " holds a line feed");
        }
        source += Utf16ToUtf8(DecodeBaseText(line));
        source += '\n';
    };
    for (std::size_t i = 0; i < content.HeaderLines.size(); ++i) {
        if (!IsKeyValue(content.HeaderLines[i])) {
            throw CliError("header line " + std::to_string(i + 1) + " is not key=value");
        }
        append(content.HeaderLines[i], "header line", i + 1);
    }
    source += '\n';
    for (std::size_t i = 0; i < content.Items.size(); ++i) {
        if (content.Items[i].empty()) throw CliError("item " + std::to_string(i) + " is empty");
        append(content.Items[i], "item", i);
    }
    return source;
}

}  // namespace tarvik
