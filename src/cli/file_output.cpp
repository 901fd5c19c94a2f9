#include "cli/file_output.h"

#include <cstdio>

#include "files/file_writing.h"

namespace tarvik {

void WriteOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput) {
    if (target.Name == "-") {
        standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    standardOutput.flush();
    std::fflush(stdout);
    WriteFile({target.Name, target.NewFileMode, target.Inputs}, bytes);
}

}  // namespace tarvik
