#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args.front() == "--help" || args.front() == "-h" || args.front() == "help")) {
        std::cout << tarvik::kUsage;
        return 0;
    }
    try {
        tarvik::RunCommand(args, std::cout);
    } catch (const tarvik::CliError& error) {
        std::cout.flush();
        std::cerr << "tarvik-base: " << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "tarvik-base: " << error.what() << '\n';
        return 1;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
