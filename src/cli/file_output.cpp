/*
 * Sends a command's -o bytes to the given stream for "-", or through WriteFile for any other path.
 */
#include "cli/file_output.h"

#include <cstdio>

namespace tarvik {

void WriteOutput(const WriteTarget& target, std::string_view bytes, std::ostream& standardOutput) {
    if (target.Path == "-") {
        standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    standardOutput.flush();
    std::fflush(stdout);
    WriteFile(target, bytes);
}

}  // namespace tarvik
