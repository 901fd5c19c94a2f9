#pragma once

#include <string>
#include <string_view>

#include "base/record_writer.h"
#include "cli/source_text.h"

namespace tarvik {

// The source of a base, the form in which people write one: UTF-8 text of header lines
// key=value, one empty line, then one item per line ("|" marks a break inside an item).
// A CR before each LF and a UTF-8 byte order mark are accepted.

// The content (code page 1251) of source, the file name; throws CliError naming name and the
// line that cannot be packed: a character outside code page 1251 (unless encoder replaces
// it), a header line that is not key=value, an empty item, a missing or unsafe "id".
BaseContent ParseBaseSource(std::string_view source, const std::string& name, SourceEncoder& encoder);

// The source of content (code page 1251) as UTF-8; throws CliError when a line cannot be
// written so that it reads back the same.
std::string FormatBaseSource(const BaseContent& content);

}  // namespace tarvik
