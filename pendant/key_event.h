// One pendant key event, made from one 6-byte input report of the receiver. A report is a
// snapshot of the keys held: kind 256 (WM_KEYDOWN) while any key is held, 257 (WM_KEYUP) when
// none is; the code carries up to three key numbers.
#pragma once

#include <cstdint>

namespace pendant {

constexpr std::uint32_t keyEventPress = 256;
constexpr std::uint32_t keyEventRelease = 257;
constexpr int inputReportSize = 6;

struct KeyEvent {
    std::uint32_t kind;
    // Byte 2 of the report in bits 0-7, byte 3 in bits 8-15, byte 4 (the navigation key) in
    // bits 16-23.
    std::uint32_t code;
};

// Bytes 0 (report id), 1 and 5 carry nothing for the system and are ignored.
KeyEvent decodeInputReport(const unsigned char (&report)[inputReportSize]);

} // namespace pendant
