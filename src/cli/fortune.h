#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The items of a file in the fortune format: UTF-8 text whose items are parted by lines that
// hold only "%". The lines of an item are joined with "|", blank lines around an item are
// dropped, and an item with nothing left is skipped. Returns the items in code page 1251;
// throws CliError naming name and the line of a character outside the code page.
std::vector<std::string> ReadFortuneItems(std::string_view text, const std::string& name);

}  // namespace tarvik
