/*
 * Lowers ASCII letters in GBK text but steps over each double-byte character whole, so a trail
 * byte in 'A'-'Z' keeps its value. Both lowerAscii overloads share one walk, and the comparison
 * steps the same way.
 */
#include "text/ascii_lower.h"

#include "text/gbk_search.h"

namespace text {

namespace {

char lowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void lowerRange(char* begin, std::size_t size) {
    for (std::size_t at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(begin[at]);
        // A lead byte in the last position has no trail and is taken alone. It is never a letter,
        // so it stays as it is.
        if (isLeadByte(byte) && at + 1 < size) {
            ++at; // the trail byte stays as it is
        } else if (byte >= 'A' && byte <= 'Z') {
            begin[at] = static_cast<char>(byte - 'A' + 'a');
        }
    }
}

} // namespace

void lowerAscii(char* text) {
    if (text == nullptr) {
        return;
    }
    lowerRange(text, std::char_traits<char>::length(text));
}

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    lowerRange(result.data(), result.size());
    return result;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t at = 0; at < a.size(); ++at) {
        // Boundaries come from a only. A pair must match b byte for byte, so "\x81A" and "\x81a"
        // differ while "AB" and "ab" are equal.
        if (isLeadByte(static_cast<unsigned char>(a[at])) && at + 1 < a.size()) {
            if (a[at] != b[at] || a[at + 1] != b[at + 1]) {
                return false;
            }
            ++at;
        } else if (lowerByte(a[at]) != lowerByte(b[at])) {
            return false;
        }
    }
    return true;
}

} // namespace text
