// Keyboard state, injected input and hooks: forwards to user32.
#include "os/input.h"

#include "os/win32/win32.h"

#include <cstddef>

namespace os {

// The library hands its records to SendInput as they are, with the record size of the platform.
static_assert(sizeof(Input) == sizeof(INPUT));
// Together with the size checks, matching offsets let a keyboard or mouse record built in the
// port's types be read by SendInput at the fields it expects.
static_assert(offsetof(Input, ki) == offsetof(INPUT, ki));
static_assert(sizeof(KeybdInput) == sizeof(KEYBDINPUT));
static_assert(offsetof(KeybdInput, dwFlags) == offsetof(KEYBDINPUT, dwFlags));
static_assert(offsetof(KeybdInput, dwExtraInfo) == offsetof(KEYBDINPUT, dwExtraInfo));
static_assert(sizeof(MouseInput) == sizeof(MOUSEINPUT));
static_assert(offsetof(MouseInput, dwExtraInfo) == offsetof(MOUSEINPUT, dwExtraInfo));
// These constants are passed straight through, so they must equal the platform's values; a
// mismatch stops the build instead of sending the wrong events.
static_assert(inputKeyboard == INPUT_KEYBOARD && keyEventFKeyUp == KEYEVENTF_KEYUP);
static_assert(mapVkVkToVsc == MAPVK_VK_TO_VSC);

int getKeyboardState(unsigned char* state) {
    // state must point to 256 bytes, one per virtual key, for both the read and the write; the
    // result is nonzero on success.
    return GetKeyboardState(state);
}
int setKeyboardState(unsigned char* state) {
    return SetKeyboardState(state);
}
short getKeyState(int virtualKey) {
    return GetKeyState(virtualKey);
}

unsigned mapVirtualKeyA(unsigned code, unsigned mapType) {
    return MapVirtualKeyA(code, mapType);
}

unsigned sendInput(unsigned count, Input* inputs, int size) {
    // The cast relies on the layout checks above; size is the size of one record, and the result
    // counts the records the system inserted.
    return SendInput(count, reinterpret_cast<INPUT*>(inputs), size);
}

int attachThreadInput(ThreadId attach, ThreadId attachTo, int doAttach) {
    return AttachThreadInput(attach, attachTo, doAttach);
}

LResult callNextHookEx(Hook hook, int code, WParam wParam, LParam lParam) {
    // The hook value is turned back into HHOOK bit for bit and passed on unchanged.
    return CallNextHookEx(reinterpret_cast<HHOOK>(hook), code, wParam, lParam);
}

} // namespace os
