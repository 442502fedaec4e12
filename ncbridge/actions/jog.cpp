#include "ncbridge/actions/jog.h"

#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

#include <initializer_list>

namespace ncbridge {

namespace {

struct Axis {
    int minusKey;
    int plusKey;
    JogSlot minusSlot;
    JogSlot plusSlot;
    bool isZ;
};

constexpr Axis axes[] = {
    {38, 37, slotXMinus, slotXPlus, false},
    {48, 47, slotYMinus, slotYPlus, false},
    {50, 51, slotZMinus, slotZPlus, true},
};

constexpr int plusDirection = 1;
constexpr int minusDirection = 128;

const Axis* axisOfKey(int key) {
    for (const Axis& axis : axes) {
        if (key == axis.minusKey || key == axis.plusKey) {
            return &axis;
        }
    }
    return nullptr;
}

bool holdMode() {
    return state.lastStepCode == 7 && state.hostContext != 6;
}

// Lets the axis's buttons up, plus then minus, then Ctrl. Each bound button gets its
// WM_LBUTTONUP even when the other slot is empty: the button held down must never stay down,
// or the machine keeps moving.
void letGo(const Axis& axis) {
    for (JogSlot slot : {axis.plusSlot, axis.minusSlot}) {
        if (state.jogButtons[slot] != nullptr) {
            os::postMessageA(state.jogButtons[slot], os::wmLButtonUp, os::mkLButton, 0);
        }
    }
    state.heldJogKey = 0;
    state.jogIdlePolls = 0;
    os::sleep(20);
    setJogCtrl(false);
}

void startJog(const Axis& axis, os::Hwnd button, int key) {
    setJogCtrl(true);
    if (axis.isZ) {
        os::sleep(20);
    }
    os::postMessageA(button, os::wmLButtonDown, os::mkLButton, 0);
    state.heldJogKey = key;
    state.jogIdlePolls = 0;
    if (!axis.isZ || key == axis.plusKey) {
        os::sleep(20);
    }
}

void holdStep(const Axis& axis, int key) {
    const bool ownKey = key == axis.minusKey || key == axis.plusKey;
    const bool heldHere = state.heldJogKey == axis.minusKey || state.heldJogKey == axis.plusKey;
    const bool reversal = (state.lastJogDirection == minusDirection && key == axis.plusKey) ||
                          (state.lastJogDirection == plusDirection && key == axis.minusKey);
    if (heldHere && (!ownKey || reversal)) {
        letGo(axis);
    }
    if (!ownKey) {
        return;
    }
    const bool minus = key == axis.minusKey;
    state.lastJogDirection = minus ? minusDirection : plusDirection;
    os::Hwnd button = state.jogButtons[minus ? axis.minusSlot : axis.plusSlot];
    if (button != nullptr && state.heldJogKey == 0) {
        startJog(axis, button, key);
    }
}

void clickStep(const Axis& axis, int key) {
    if (key != axis.minusKey && key != axis.plusKey) {
        return;
    }
    const JogSlot slot = key == axis.minusKey ? axis.minusSlot : axis.plusSlot;
    state.lastKeyCode = static_cast<std::uint8_t>(key);
    if (state.hostContext == 6) {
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
    if (state.hostContext >= 6) {
        return;
    }
    bool missing = false;
    for (os::Hwnd button : state.jogButtons) {
        missing = missing || button == nullptr;
    }
    if (missing || !state.jogPanelBound) {
        bindJogButtons(digitKey2);
    }
    state.jogPanelBound = 1;
}

void controlLatchStep(int key) {
    if (state.lastStepCode != 7 || state.hostContext >= 5) {
        state.ctrlJogLatch = 0;
    } else if (key == ctrlLatchKey) {
        state.ctrlJogLatch = static_cast<std::uint8_t>(1 - state.ctrlJogLatch);
    }
    if (key == ctrlLatchKey) {
        state.jogIdlePolls = 0;
    }
}

void jogAxes(int key) {
    for (const Axis& axis : axes) {
        if (holdMode()) {
            holdStep(axis, key);
        } else {
            clickStep(axis, key);
        }
    }
}

void releaseHeldJog() {
    const Axis* axis = axisOfKey(state.heldJogKey);
    if (axis == nullptr) {
        state.heldJogKey = 0; // nothing of ours is down
        return;
    }
    letGo(*axis);
}

} // namespace ncbridge
