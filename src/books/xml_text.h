#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// text as characters that XML 1.0 allows: a byte that is not well-formed UTF-8 becomes U+FFFD,
// CR LF and a lone CR become LF, and the other control characters, U+FFFE and U+FFFF go.
std::string XmlSafeText(std::string_view text);

// Appends text with &, <, > and " escaped, fit for element content and quoted attributes.
// REQUIRES: text is XML-safe, as XmlSafeText gives it.
void AppendEscaped(std::string& out, std::string_view text);

}  // namespace tarvik
