#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
    // Standard output through a buffer of its own rather than a call into stdio for every piece:
    // find writes a line per hit.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = tarvik::RunTool(args, {std::cout, std::cerr});
    // A full disk behind standard output is a failure, told once.
    errno = 0;
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "tarvik-base: cannot write to standard output"
                  << (errno ? std::string(": ") + std::strerror(errno) : "") << '\n';
        status = tarvik::FailureStatus(args, tarvik::Failure::Output, status);
    }
    return status;
}
