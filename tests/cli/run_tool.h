#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace tarvik::test {

// What one run of tarvik-base gives.
struct ToolRun {
    int Status = 0;
    std::string Out;
    std::string Err;
};

inline ToolRun RunToolWith(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.Status = RunTool(args, {out, err});
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// What a tarvik-base command prints; the command must succeed.
inline std::string Tool(const std::vector<std::string>& args) {
    const ToolRun run = RunToolWith(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
}

// The one-line error a command fails with (the last line on stderr, after any warnings),
// without the program's name and the line end.
inline std::string Failure(const std::vector<std::string>& args) {
    const ToolRun run = RunToolWith(args);
    if (run.Status == 0) return "(no error)";
    std::string message = run.Err;
    if (!message.empty() && message.back() == '\n') message.pop_back();
    message = message.substr(message.rfind('\n') == std::string::npos ? 0 : message.rfind('\n') + 1);
    const std::string prefix = "tarvik-base: ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace tarvik::test
