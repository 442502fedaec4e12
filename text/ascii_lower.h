// Lower-casing for GBK texts: only ASCII letters change. A trail byte of a double-byte character
// may fall in 'A'-'Z' (0x41-0x5A) and must keep its value, or the character changes.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Lowers a zero-terminated text in place; null is ignored.
void lowerAscii(char* text);
std::string lowerAscii(std::string_view text);

// Equal but for the case of ASCII letters, as Win32 compares class names and captions: a
// double-byte character (whose trail byte may look like a letter) must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace text
