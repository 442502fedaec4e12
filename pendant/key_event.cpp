/*
 * Packs bytes 2, 3 and 4 of an input report into a 24-bit code, with byte 2 lowest, and treats any
 * nonzero code as a press.
 */
#include "pendant/key_event.h"

namespace pendant {

KeyEvent decodeInputReport(const unsigned char (&report)[inputReportSize]) {
    const std::uint32_t code = std::uint32_t{report[2]} | (std::uint32_t{report[3]} << 8) |
                               (std::uint32_t{report[4]} << 16);
    // Bytes 05 00 00 give code 5 and a press; three zero bytes give a release with code 0.
    return KeyEvent{code != 0 ? keyEventPress : keyEventRelease, code};
}

} // namespace pendant
