// KeyBoardProc: one pendant key event against the host, under the host guard.
#include "ncbridge/actions/axis_keys.h"
#include "ncbridge/actions/command_table.h"
#include "ncbridge/actions/dialog_keys.h"
#include "ncbridge/actions/jog.h"
#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/actions/step_keys.h"
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/held_jog.h"
#include "ncbridge/frame/host_guard.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"

#include <cstdint>

using namespace ncbridge;

namespace {

constexpr unsigned pressKind = 256;

// The press path; true when the call ends with 1.
bool press(int key, int navKey) {
    if (navKey >= 40 && navKey <= 46) {
        injectNavigationKey(navKey);
        return true;
    }
    if ((key == 26 || key == 27 || key == 29) && selectStepDirect(key)) {
        return true;
    }
    if (keyAction(key)) {
        return true;
    }
    if (key != 12) {
        if (key == 16 && state.hostContext != kind::fineJogWindow) {
            offOnKey();
        }
        if (isJogKey(key)) {
            prepareJog();
        }
    }
    controlLatchStep(key);
    // Besides the jog keys' own work, this lets a held continuous jog go when another key comes.
    jogAxes(key);
    if (state.hostContext < kind::homingDialog && key >= 32 && key <= 35) {
        sliderKeys(key);
    }
    if (key == 22) {
        confirmKey();
    } else if (key == 23) {
        cancelKey();
    }
    return false;
}

// The release path (all keys up); true when the call ends with 1.
bool release() {
    // Unsigned difference: right across the tick counter's wrap.
    const std::uint32_t held = os::getTickCount() - state.lastKeyTick;
    if (state.pressedKeyCode == 9 || state.pressedKeyCode == 10) {
        const int key = state.pressedKeyCode;
        if (held < longPressMs ? axisKeyShort(key) : axisKeyLong(key)) {
            return true;
        }
    }
    state.pressedKeyCode = 0;
    if (state.heldJogKey != 0) {
        releaseHeldJog();
    }
    return false;
}

} // namespace

int OS_WINAPI KeyBoardProc(unsigned kind, unsigned code) {
    HostGuard guard;
    if (guard.timedOut()) {
        return 1;
    }
    const int key = (code & 0xFF) != 0 ? (code & 0xFF) : ((code >> 8) & 0xFF);
    const int navKey = (code >> 16) & 0xFF;
    if (key != 0) {
        state.pressedKeyCode = static_cast<std::uint8_t>(key);
        state.lastKeyTick = os::getTickCount();
    }
    if (key == state.lastKeyCode && navKey == 0) {
        return 1; // a repeated report of the key just acted on
    }
    state.lastKeyCode = 255;
    if (state.hostMainWindow == nullptr || state.mappingEnabled == 0) {
        return 0;
    }
    const bool endsEarly = kind == pressKind ? press(key, navKey) : release();
    return endsEarly ? 1 : 0;
}
