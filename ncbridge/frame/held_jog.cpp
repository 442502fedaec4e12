#include "ncbridge/frame/held_jog.h"

#include "ncbridge/frame/key_lparam.h"
#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

#include <initializer_list>

namespace ncbridge {

const JogAxis* axisOfKey(int key) {
    for (const JogAxis& axis : jogAxisKeys) {
        if (key == axis.minusKey || key == axis.plusKey) {
            return &axis;
        }
    }
    return nullptr;
}

void releaseJogCtrl() {
    if (!state.ctrlJogLatch && !state.ctrlDownPosted) {
        return;
    }
    if (os::getKeyboardState(state.keyStateBuffer)) {
        state.keyStateBuffer[os::vkControl] = 0;
        os::setKeyboardState(state.keyStateBuffer);
    }
    os::postMessageA(state.hostMainWindow, os::wmKeyUp, os::vkControl,
                     scanCodeLParam(os::vkControl, jogCtrlUpFlags));
    state.ctrlDownPosted = 0;
}

void letJogGo(const JogAxis& axis) {
    // Each bound button gets its WM_LBUTTONUP even when the other slot is empty: the button held
    // down must never stay down, or the machine keeps moving.
    for (JogSlot slot : {axis.plusSlot, axis.minusSlot}) {
        if (state.jogButtons[slot] != nullptr) {
            os::postMessageA(state.jogButtons[slot], os::wmLButtonUp, os::mkLButton, 0);
        }
    }
    state.heldJogKey = 0;
    state.jogIdlePolls = 0;
    os::sleep(20);
    releaseJogCtrl();
}

void releaseHeldJog() {
    const JogAxis* axis = axisOfKey(state.heldJogKey);
    if (axis == nullptr) {
        state.heldJogKey = 0; // nothing of ours is down
        return;
    }
    letJogGo(*axis);
}

} // namespace ncbridge
