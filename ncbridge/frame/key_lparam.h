// lParam values of the key messages the library posts to the host.
#pragma once

#include "os/input.h"
#include "os/types.h"

#include <cstdint>

namespace ncbridge {

// The key's scan code in bits 16-23 plus the given flag bits, as the 32-bit value the host sees.
inline os::LParam scanCodeLParam(unsigned virtualKey, std::uint32_t flags) {
    const std::uint32_t scan = os::mapVirtualKeyA(virtualKey, os::mapVkVkToVsc);
    return static_cast<os::LParam>((scan << 16) + flags);
}

// Both messages of a key pair posted while a modifier is marked down: repeat count 1, previous
// state and transition bits set.
constexpr std::uint32_t modifiedKeyFlags = 0xC0000001;
// The held Ctrl of a continuous jog: extended key, repeat count 1; its key-up also has the
// previous state and transition bits.
constexpr std::uint32_t jogCtrlDownFlags = 0x01000001;
constexpr std::uint32_t jogCtrlUpFlags = 0xC1000001;
// Menu keys (WM_SYSKEYDOWN): context code, Alt held; no key-up follows.
constexpr os::LParam menuKeyLParam = 0x20000000;

} // namespace ncbridge
