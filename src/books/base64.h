#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Appends bytes in base64 (RFC 4648), in lines of 76 characters, as FictionBook's binaries are
// usually written.
void AppendBase64(std::string& out, std::string_view bytes);

}  // namespace tarvik
