/*
 * Checks that decoding an input report reads bytes 2, 3 and 4 as a 24-bit code, low byte first,
 * and gives kind 256 when any of them is set and 257 when all three are zero, e.g. 03 09 2B gives
 * 0x2B0903 = 2820355.
 */
#include "pendant/key_event.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    unsigned char report[pendant::inputReportSize];
    std::uint32_t kind;
    std::uint32_t code;
};

// Bytes 0, 1 and 5 vary across the cases and must not matter.
const DecodeCase decodeCases[] = {
    {{4, 0, 0x00, 0x00, 0x00, 0}, 257, 0},       {{4, 0, 0x07, 0x00, 0x00, 0}, 256, 7},
    {{4, 0, 0x00, 0x05, 0x00, 0}, 256, 0x500},   {{4, 0, 0x00, 0x00, 0x2A, 0}, 256, 2752512},
    {{4, 0, 0x03, 0x09, 0x2B, 0}, 256, 2820355}, {{9, 0xFF, 0x03, 0x09, 0x2B, 0xFF}, 256, 2820355},
    {{0, 0x55, 0x00, 0x00, 0x00, 0xAA}, 257, 0}, {{4, 0, 0xFF, 0xFF, 0xFF, 0}, 256, 0xFFFFFF},
};

TEST(KeyEventDecoding, ReportBytesBecomeKindAndCode) {
    for (const DecodeCase& c : decodeCases) {
        const pendant::KeyEvent event = pendant::decodeInputReport(c.report);
        // The code is streamed with the kind check so that a failure names the case it came from.
        EXPECT_EQ(event.kind, c.kind) << "code " << c.code;
        EXPECT_EQ(event.code, c.code);
    }
}

} // namespace
