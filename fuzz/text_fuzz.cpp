// The GBK text helpers on any bytes: whole-character search, ASCII lowering and the comparison
// that ignores ASCII case, and the number parsing of position and field texts.
#include "ncbridge/actions/coordinate_dialogs.h"
#include "text/ascii_lower.h"
#include "text/gbk_search.h"
#include "text/window_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// True when `at` starts a character of `text` (is not a trail byte).
bool startsCharacter(std::string_view text, std::size_t at) {
    std::size_t i = 0;
    while (i < at) {
        i += text::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return i == at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // The first byte splits the rest into haystack and needle.
    const std::size_t split = size == 0 ? 0 : data[0] % size;
    const std::string_view haystack = all.substr(size == 0 ? 0 : 1, split == 0 ? 0 : split - 1);
    const std::string_view needle = all.substr(std::min(size, split + 1));

    const std::size_t at = text::findText(haystack, needle);
    if (at != text::notFound) {
        check(at + needle.size() <= haystack.size());
        check(haystack.substr(at, needle.size()) == needle);
        check(startsCharacter(haystack, at));
    }

    const std::string lowered = text::lowerAscii(all);
    check(lowered.size() == all.size());
    check(text::equalsIgnoringAsciiCase(all, lowered));
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(all[i]);
        check(byte >= 0x80 ? lowered[i] == all[i] : true);
    }

    // Zero-terminated forms, as the library holds window texts.
    const std::string haystackText(haystack);
    const std::string needleText(needle);
    if (haystackText.find('\0') == std::string::npos &&
        needleText.find('\0') == std::string::npos) {
        check(text::containsText(haystackText.c_str(), needleText.c_str()) ==
              (at != text::notFound));
    }
    text::WindowText buffer = {};
    std::memcpy(buffer, all.data(), std::min(size, sizeof buffer - 1));
    text::lowerAscii(buffer);
    static_cast<void>(ncbridge::parseSignedNumber(buffer));
    return 0;
}
