// Substring search over ANSI texts of code page 936 (GBK) that keeps to whole characters: a lead
// byte 0x81-0xFE takes its trail byte with it, so a match never starts or ends inside a
// double-byte character.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

constexpr std::size_t notFound = static_cast<std::size_t>(-1);

// True for a byte that opens a double-byte character.
constexpr bool isLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Byte offset of the first whole-character occurrence of needle, or notFound. An empty needle
// is found at 0.
std::size_t findText(std::string_view haystack, std::string_view needle);

// Null-safe: a null haystack contains nothing, a null needle counts as empty.
bool containsText(const char* haystack, const char* needle);

} // namespace text
