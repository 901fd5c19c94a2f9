#include "books/xml_text.h"

namespace tarvik {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The code point of the well-formed UTF-8 sequence at the start of bytes, and its length; a
// length of 0 for anything else: a stray or missing continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF.
int DecodeUtf8(std::string_view bytes, std::size_t& length) {
    length = 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t size = 0;
    int c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        c = lead & 0x07;
    } else {
        return -1;
    }
    if (bytes.size() < size) return -1;
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return -1;
        c = (c << 6) | (next & 0x3F);
    }
    const int shortest = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (static_cast<std::size_t>(shortest) != size || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    length = size;
    return c;
}

bool IsXmlCharacter(int c) {
    if (c < 0x20) return c == '\t' || c == '\n';
    // C1 controls are allowed by XML but are never text.
    if (c >= 0x7F && c <= 0x9F) return false;
    return c != 0xFFFE && c != 0xFFFF;
}

// The bytes of text at pos that stand as they are: printable ASCII, tab, LF, and well-formed
// UTF-8 of a character XML allows. Returns where the first byte that must change begins.
std::size_t KeptRunEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if ((byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n') {
            ++pos;
            continue;
        }
        if (byte < 0x80) return pos;
        // Two bytes, as all of Cyrillic: any but the C1 controls (U+0080 to U+009F) stand.
        if (byte >= 0xC2 && byte <= 0xDF && pos + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[pos + 1]);
            if ((next & 0xC0) == 0x80 && (byte != 0xC2 || next >= 0xA0)) {
                pos += 2;
                continue;
            }
        }
        std::size_t length = 0;
        const int c = DecodeUtf8(text.substr(pos), length);
        if (length == 0 || !IsXmlCharacter(c)) return pos;
        pos += length;
    }
    return pos;
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    std::size_t pos = 0;
    // Runs that stand as they are go whole; only the bytes between them are looked at one by one.
    while (pos < text.size()) {
        const std::size_t end = KeptRunEnd(text, pos);
        safe.append(text.substr(pos, end - pos));
        pos = end;
        if (pos == text.size()) break;
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            // A control character: CR ends a line, unless an LF right after it does; others go.
            if (text[pos] == '\r' && (pos + 1 == text.size() || text[pos + 1] != '\n')) safe += '\n';
            ++pos;
            continue;
        }
        std::size_t length = 0;
        DecodeUtf8(text.substr(pos), length);
        if (length == 0) {
            safe += kReplacement;
            ++pos;
        } else {
            pos += length;  // a character XML does not allow
        }
    }
    return safe;
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t special = pos;
        while (special < text.size() && text[special] != '&' && text[special] != '<' &&
               text[special] != '>' && text[special] != '"')
            ++special;
        out.append(text.substr(pos, special - pos));
        if (special == text.size()) break;
        switch (text[special]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += "&quot;";
        }
        pos = special + 1;
    }
}

}  // namespace tarvik
