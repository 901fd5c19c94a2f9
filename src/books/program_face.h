#pragma once

#include <string_view>

namespace tarvik {

// The program's icon at 256 × 256, a PNG built into the program: the book writers read no file
// of their own at run time.
std::string_view ProgramFacePng();

}  // namespace tarvik
