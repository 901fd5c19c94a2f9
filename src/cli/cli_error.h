#pragma once

#include <stdexcept>

namespace tarvik {

// A failure of a command, told to the user as one line on stderr with exit status 1.
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvik
