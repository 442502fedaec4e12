// Keyboard state, injected input and hooks (user32 shape).
#pragma once

#include "os/types.h"

namespace os {

constexpr Dword inputKeyboard = 1;
constexpr Dword keyEventFKeyUp = 0x0002;
constexpr unsigned mapVkVkToVsc = 0;

struct KeybdInput {
    std::uint16_t wVk;
    std::uint16_t wScan;
    Dword dwFlags;
    Dword time;
    std::uintptr_t dwExtraInfo;
};

struct MouseInput {
    std::int32_t dx;
    std::int32_t dy;
    Dword mouseData;
    Dword dwFlags;
    Dword time;
    std::uintptr_t dwExtraInfo;
};

// One INPUT record; the union gives it the platform's size (28 bytes on 32-bit Windows).
struct Input {
    Dword type;
    union {
        MouseInput mi;
        KeybdInput ki;
    };
};

// The calling thread's keyboard state: 256 bytes, bit 0x80 marks a key down.
int getKeyboardState(unsigned char* state);
int setKeyboardState(unsigned char* state);
short getKeyState(int virtualKey);
unsigned mapVirtualKeyA(unsigned code, unsigned mapType);
// Delivers keyboard input to the focus window of the foreground thread; returns the count sent.
unsigned sendInput(unsigned count, Input* inputs, int size);
// Shares keyboard state (and focus) between two threads.
int attachThreadInput(ThreadId attach, ThreadId attachTo, int doAttach);
LResult callNextHookEx(Hook hook, int code, WParam wParam, LParam lParam);

} // namespace os
