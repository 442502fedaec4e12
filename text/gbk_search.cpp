#include "text/gbk_search.h"

namespace text {

namespace {

// Length of the character that starts at `at`; a lead byte at the very end stands alone.
std::size_t charLength(std::string_view s, std::size_t at) {
    if (isLeadByte(static_cast<unsigned char>(s[at])) && at + 1 < s.size()) {
        return 2;
    }
    return 1;
}

} // namespace

std::size_t findText(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) {
        return 0;
    }
    for (std::size_t at = 0; at < haystack.size(); at += charLength(haystack, at)) {
        if (haystack.size() - at < needle.size() ||
            haystack.compare(at, needle.size(), needle) != 0) {
            continue;
        }
        // The match must also end on a character boundary: a needle ending in a lone lead byte
        // would otherwise take half of the haystack's next character.
        std::size_t end = at;
        while (end < at + needle.size()) {
            end += charLength(haystack, end);
        }
        if (end == at + needle.size()) {
            return at;
        }
    }
    return notFound;
}

bool containsText(const char* haystack, const char* needle) {
    if (haystack == nullptr) {
        return false;
    }
    return findText(haystack, needle == nullptr ? "" : needle) != notFound;
}

} // namespace text
