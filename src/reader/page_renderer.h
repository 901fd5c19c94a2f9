#pragma once

#include <string>
#include <string_view>

#include "reader/program_state.h"

namespace tarvik {

// The documents of the reader's pages. Each returns one complete document, frame included,
// as the settings and display flags of program give it; the reader shows it and keeps it as
// program.LastPageHtml.

// An item of plain text with '|' for its line breaks: filtered in stars mode, escaped, its first
// line made a heading when program.OptionHeader is set, framed. An empty text frames the
// page last shown once more.
std::u16string TextPage(const ProgramState& program, std::u16string_view text);

// An HTML fragment: filtered in stars mode and framed, nothing escaped. An empty fragment
// frames the page last shown once more.
std::u16string HtmlPage(const ProgramState& program, std::u16string_view html);

// The most of one stored item a page holds. Real items are a few KB; a base file can hold an
// item of 2 GB, which the view would take minutes and gigabytes to lay out.
constexpr std::size_t kMaxPageItemBytes = 256 * 1024;
// What follows an item shown cut.
constexpr std::u16string_view kCutMark = u" [\u2026]";

// The part of an over-long item a page shows: its first kMaxPageItemBytes, an HTML item's cut
// before a tag that would be left open.
std::string_view CutItem(std::string_view item, bool html);

// A stored item (code page 1251) as the reader shows it: as HTML when program.OptionHtml is set,
// else as plain text. An item longer than kMaxPageItemBytes is shown cut there, followed by
// kCutMark; an HTML item is cut before a tag that would be left open.
std::u16string ItemPage(const ProgramState& program, std::string_view item);

// Sets program.OptionHtml and program.OptionHeader from the options of the base's header.
void SetDisplayFlags(ProgramState& program, std::string_view headerText);

}  // namespace tarvik
