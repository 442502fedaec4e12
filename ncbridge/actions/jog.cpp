/*
 * Turns jog key presses into actions on the host's jog buttons. jogAxes offers every key to each
 * axis in jogAxisKeys, and holdMode chooses per axis between a single BM_CLICK (clickStep) and a
 * held left-button press (holdStep and startJog). A hold is tracked in heldJogKey and
 * lastJogDirection and ended through letJogGo. prepareJog must bind jogButtons before the press
 * reaches these steps.
 */
#include "ncbridge/actions/jog.h"

#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/frame/held_jog.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

namespace ncbridge {

namespace {

// Markers kept in lastJogDirection; they are only compared with each other.
constexpr int plusDirection = 1;
constexpr int minusDirection = 128;

bool holdMode() {
    // Step code 7 is the continuous-jog radio button (modeIndex in step_keys).
    return state.lastStepCode == 7 && state.hostContext != kind::fineJogWindow;
}

void startJog(const JogAxis& axis, os::Hwnd button, int key) {
    // Ctrl goes down before the button press when the latch is on.
    setJogCtrl(true);
    if (axis.isZ) {
        os::sleep(20);
    }
    os::postMessageA(button, os::wmLButtonDown, os::mkLButton, 0);
    // A nonzero heldJogKey blocks another start, and the idle-poll count restarts from zero.
    state.heldJogKey = key;
    state.jogIdlePolls = 0;
    // Pauses by axis: Z+ gets 20 ms before and after the press, Z- only before, X and Y only
    // after.
    if (!axis.isZ || key == axis.plusKey) {
        os::sleep(20);
    }
}

void holdStep(const JogAxis& axis, int key) {
    const bool ownKey = key == axis.minusKey || key == axis.plusKey;
    const bool heldHere = state.heldJogKey == axis.minusKey || state.heldJogKey == axis.plusKey;
    // Example: X is held by 37 with lastJogDirection plus. Key 38 is a reversal and lets X go. Key
    // 47 is not X's key, so X is let go and the function returns, leaving Y's pass to start.
    const bool reversal = (state.lastJogDirection == minusDirection && key == axis.plusKey) ||
                          (state.lastJogDirection == plusDirection && key == axis.minusKey);
    if (heldHere && (!ownKey || reversal)) {
        letJogGo(axis);
    }
    if (!ownKey) {
        return;
    }
    const bool minus = key == axis.minusKey;
    state.lastJogDirection = minus ? minusDirection : plusDirection;
    os::Hwnd button = state.jogButtons[minus ? axis.minusSlot : axis.plusSlot];
    // Starts only when no hold is recorded, so a repeated report of the held key presses nothing
    // again.
    if (button != nullptr && state.heldJogKey == 0) {
        startJog(axis, button, key);
    }
}

void clickStep(const JogAxis& axis, int key) {
    if (key != axis.minusKey && key != axis.plusKey) {
        return;
    }
    const JogSlot slot = key == axis.minusKey ? axis.minusSlot : axis.plusSlot;
    // Recorded so KeyBoardProc drops a repeated report of this key.
    state.lastKeyCode = static_cast<std::uint8_t>(key);
    if (state.hostContext == kind::fineJogWindow) {
        if (state.fineJogButtons[slot] == nullptr) {
            bindFineJogButtons(); // the window may have been rebuilt: click on the next press
            return;
        }
        os::postMessageA(state.fineJogButtons[slot], os::bmClick, 0, 0);
        os::sleep(20);
    } else if (state.jogButtons[slot] != nullptr) {
        os::postMessageA(state.jogButtons[slot], os::bmClick, 0, 0);
        os::sleep(20);
    }
}

} // namespace

bool isJogKey(int key) {
    return axisOfKey(key) != nullptr;
}

void prepareJog() {
    state.jogIdlePolls = 0;
    // Relies on the kind ordering: contexts from the fine-jog window upward skip binding.
    if (state.hostContext >= kind::fineJogWindow) {
        return;
    }
    bool missing = false;
    for (os::Hwnd button : state.jogButtons) {
        missing = missing || button == nullptr;
    }
    if (missing || !state.jogPanelBound) {
        // Rebinds when any jog button is missing or the panel was never bound; the panel is marked
        // bound afterwards either way.
        bindJogButtons(digitKey2);
    }
    state.jogPanelBound = 1;
}

void controlLatchStep(int key) {
    // The latch clears when the step is not continuous (7) or the context is the homing dialog or
    // beyond; otherwise key 36 flips it between 0 and 1.
    if (state.lastStepCode != 7 || state.hostContext >= kind::homingDialog) {
        state.ctrlJogLatch = 0;
    } else if (key == ctrlLatchKey) {
        state.ctrlJogLatch = static_cast<std::uint8_t>(1 - state.ctrlJogLatch);
    }
    if (key == ctrlLatchKey) {
        state.jogIdlePolls = 0;
    }
}

void jogAxes(int key) {
    for (const JogAxis& axis : jogAxisKeys) {
        // holdMode is checked for each axis.
        if (holdMode()) {
            holdStep(axis, key);
        } else {
            clickStep(axis, key);
        }
    }
}

} // namespace ncbridge
