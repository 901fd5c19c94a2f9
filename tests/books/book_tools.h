#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"

namespace tarvik::test {

// What a shell command printed, standard error included, and its exit status.
struct CommandRun {
    int Status = -1;
    std::string Output;
};

CommandRun RunCommand(const std::string& command);

// path in single quotes for the shell.
std::string ShellQuoted(const std::string& path);

bool IsExecutable(const char* path);

// How many times word stands in text.
std::size_t Occurrences(std::string_view text, std::string_view word);

// epubcheck's reports on every book, checked in one JVM (EpubcheckAll.java); its status is the
// number of books with an error or a warning. Nothing when Java or epubcheck is missing.
std::optional<CommandRun> RunEpubcheck(const std::vector<std::string>& books);

// Whether text is a well-formed XML document.
bool IsWellFormedXml(std::string_view text);

// XHTML flow content inside one element: whether it is well-formed.
bool IsWellFormedFragment(std::string_view xhtml);

// Sample books of our own texts.
Book PlainBook();    // two parts of plain items, one with headings, with a date
Book HostileBook();  // HTML items and description that try to run and load things
Book BareBook();     // no title, no date, a part without title, items or description

}  // namespace tarvik::test
