/*
 * Puts the library's key actions into the host. tapKey posts a bare down/up pair. tapWithModifier
 * and setJogCtrl edit state.keyStateBuffer, a scratch copy of the keyboard state, to mark a
 * modifier down around posted keys. injectNavigationKey maps the pendant's navigation codes to
 * virtual keys and posts them, or uses SendInput through the keyInputs records when a host dialog
 * is open.
 */
#include "ncbridge/actions/key_primitives.h"

#include "ncbridge/frame/held_jog.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/key_lparam.h"
#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

namespace ncbridge {

os::Input keyInputs[keyInputCount];

void tapKey(os::Hwnd target, unsigned virtualKey) {
    os::postMessageA(target, os::wmKeyDown, virtualKey, 0);
    os::postMessageA(target, os::wmKeyUp, virtualKey, 0);
}

void tapWithModifier(unsigned modifier, unsigned virtualKey) {
    // When the state cannot be read, neither the key nor the modifier is sent.
    if (!os::getKeyboardState(state.keyStateBuffer)) {
        return;
    }
    // The modifier is masked to an index into the 256-byte state. Its old byte is saved, and the
    // high bit 0x80 marks it down.
    const unsigned char saved = state.keyStateBuffer[modifier & 0xFF];
    state.keyStateBuffer[modifier & 0xFF] |= 0x80;
    os::setKeyboardState(state.keyStateBuffer);
    os::postMessageA(state.hostMainWindow, os::wmKeyDown, virtualKey,
                     scanCodeLParam(virtualKey, modifiedKeyFlags));
    os::postMessageA(state.hostMainWindow, os::wmKeyUp, virtualKey,
                     scanCodeLParam(virtualKey, modifiedKeyFlags));
    // The pause comes before the restore, so the modifier stays marked down for 20 ms after the
    // pair is posted.
    os::sleep(20);
    state.keyStateBuffer[modifier & 0xFF] = saved;
    os::setKeyboardState(state.keyStateBuffer);
}

void setJogCtrl(bool on) {
    // The Ctrl key-down is posted even when the keyboard state cannot be read. ctrlDownPosted
    // records that a key-up is owed.
    if (state.ctrlJogLatch && on) {
        if (os::getKeyboardState(state.keyStateBuffer)) {
            state.keyStateBuffer[os::vkControl] |= 0x80;
            os::setKeyboardState(state.keyStateBuffer);
        }
        os::postMessageA(state.hostMainWindow, os::wmKeyDown, os::vkControl,
                         scanCodeLParam(os::vkControl, jogCtrlDownFlags));
        state.ctrlDownPosted = 1;
    } else {
        // Latch off or on == false: releaseJogCtrl handles the key-up side.
        releaseJogCtrl();
    }
}

namespace {

// Inside the host's message boxes the left and right keys move between the buttons by Tab.
bool messageBoxOpen() {
    return state.dialogKind == kind::yesNoBox || state.dialogKind == kind::okCancelBox;
}

unsigned navigationVirtualKey(int code) {
    switch (code) {
    case 40:
        return os::vkUp;
    case 41:
        return os::vkDown;
    case 42:
        // Both left (42) and right (43) become Tab inside a message box, so both move the same way
        // between its buttons.
        return messageBoxOpen() ? os::vkTab : os::vkLeft;
    case 43:
        return messageBoxOpen() ? os::vkTab : os::vkRight;
    case 45:
        return os::vkEscape;
    case 46:
        return os::vkReturn;
    default:
        // Code 44 is handled by the caller, and unknown codes give 0 so that injectNavigationKey
        // returns false.
        return 0;
    }
}

} // namespace

bool injectNavigationKey(int code) {
    // Each key gets a 20 ms pause; menuKeyLParam marks the 'O' as an Alt combination.
    if (code == 44) {
        // F4, then the menu key Alt+O: always to the main window.
        tapKey(state.hostMainWindow, os::vkF4);
        os::sleep(20);
        os::postMessageA(state.hostMainWindow, os::wmSysKeyDown, 'O', menuKeyLParam);
        os::sleep(20);
        return true;
    }
    const unsigned virtualKey = navigationVirtualKey(code);
    if (virtualKey == 0) {
        return false;
    }
    if (state.activeDialog != nullptr) {
        // A host dialog has the focus: real input reaches it where a posted key would not.
        for (os::Input& input : keyInputs) {
            // All four records are zeroed so that fields from an earlier call cannot carry over;
            // only the first two are filled, down then up.
            input = os::Input{};
        }
        for (int i = 0; i < 2; ++i) {
            keyInputs[i].type = os::inputKeyboard;
            keyInputs[i].ki.wVk = static_cast<std::uint16_t>(virtualKey);
            keyInputs[i].ki.dwFlags = i == 0 ? 0 : os::keyEventFKeyUp;
        }
        sendKeyInputs(2);
    } else {
        tapKey(state.hostMainWindow, virtualKey);
    }
    os::sleep(20);
    return true;
}

void sendKeyInputs(int count) {
    // A count outside 1 to keyInputCount sends nothing.
    if (count < 1 || count > keyInputCount) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // One SendInput call per record, each with a count of 1.
        os::sendInput(1, &keyInputs[i], static_cast<int>(sizeof(os::Input)));
    }
}

} // namespace ncbridge
