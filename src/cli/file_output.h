#pragma once

#include <ostream>
#include <string_view>

#include "files/file_writing.h"

namespace tarvik {

// Writes bytes where a command's -o sends them: "-" to standardOutput, anything else through
// the programs' one file writer (WriteFile), after what standardOutput holds, so that
// /dev/stdout keeps the order. Throws FileError on failure, leaving the target alone.
void WriteOutput(const WriteTarget& target, std::string_view bytes, std::ostream& standardOutput);

}  // namespace tarvik
