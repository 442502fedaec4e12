// Injected keyboard input: scan codes of a US keyboard and sendInput's delivery to the focus
// window of the foreground thread.
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/input_state.h"
#include "os/sim/message_queue.h"
#include "os/window.h"

namespace ossim {

namespace {

unsigned scanCode(unsigned vk) {
    static const unsigned char letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                              0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                              0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (vk == '0') {
        return 0x0B;
    }
    if (vk >= '1' && vk <= '9') {
        return vk - '1' + 0x02;
    }
    if (vk >= 'A' && vk <= 'Z') {
        return letters[vk - 'A'];
    }
    if (vk >= 0x70 && vk <= 0x79) { // F1-F10
        return vk - 0x70 + 0x3B;
    }
    switch (vk) {
    case 0x7A: // F11
        return 0x57;
    case 0x7B: // F12
        return 0x58;
    case os::vkControl:
        return 0x1D;
    case os::vkShift:
        return 0x2A;
    case os::vkMenu:
        return 0x38;
    case os::vkLeft:
        return 0x4B;
    case os::vkUp:
        return 0x48;
    case os::vkRight:
        return 0x4D;
    case os::vkDown:
        return 0x50;
    case os::vkTab:
        return 0x0F;
    case os::vkReturn:
        return 0x1C;
    case os::vkEscape:
        return 0x01;
    case os::vkPause:
        return 0x45;
    case 0x08: // Backspace
        return 0x0E;
    case 0x20: // Space
        return 0x39;
    default:
        return 0;
    }
}

// Delivers one key record to the focus window of the foreground thread (the foreground window
// itself when that thread has no focus) and updates that thread's keyboard state.
void deliverKey(World::Lock& lock, const os::KeybdInput& key) {
    os::Hwnd foreground = foregroundWindow(lock);
    Window* fg = findWin(lock, foreground);
    if (fg == nullptr) {
        return;
    }
    InputState& state = inputOf(lock, fg->thread);
    os::Hwnd target = findWin(lock, state.focus) != nullptr ? state.focus : foreground;
    unsigned vk = key.wVk & 0xFF;
    bool up = (key.dwFlags & os::keyEventFKeyUp) != 0;
    unsigned char& byte = state.keys[vk];
    bool wasDown = (byte & 0x80) != 0;
    unsigned scan = key.wScan != 0 ? key.wScan : scanCode(vk);
    std::uint32_t lParam = 1 | ((scan & 0xFF) << 16);
    if (up) {
        lParam |= 0xC0000000u; // previous state down, transition up
    } else if (wasDown) {
        lParam |= 0x40000000u; // auto-repeat of a held key
    }
    // Alt, and keys typed while Alt is held without Ctrl, arrive as system keys.
    bool alt = (state.keys[os::vkMenu] & 0x80) != 0 || vk == static_cast<unsigned>(os::vkMenu);
    bool ctrl = (state.keys[os::vkControl] & 0x80) != 0;
    unsigned message = up ? os::wmKeyUp : os::wmKeyDown;
    if (alt && !ctrl) {
        message = up ? os::wmSysKeyUp : os::wmSysKeyDown;
        if (vk != static_cast<unsigned>(os::vkMenu) || !up) {
            lParam |= 0x20000000u; // context code: Alt is down
        }
    }
    if (up) {
        byte &= static_cast<unsigned char>(~0x80);
    } else {
        byte = static_cast<unsigned char>((byte | 0x80) ^ (wasDown ? 0 : 0x01));
    }
    Event e;
    e.kind = EventKind::input;
    e.window = target;
    e.message = message;
    e.wParam = vk;
    e.lParam = static_cast<os::LParam>(static_cast<std::int32_t>(lParam));
    e.text = labelOf(lock, target);
    os::LParam posted = e.lParam;
    record(lock, std::move(e));
    enqueuePosted(lock, target, message, vk, posted);
}

} // namespace

} // namespace ossim

namespace os {

using ossim::World;

unsigned mapVirtualKeyA(unsigned code, unsigned mapType) {
    return mapType == mapVkVkToVsc ? ossim::scanCode(code) : 0;
}

unsigned sendInput(unsigned count, Input* inputs, int size) {
    if (inputs == nullptr || size != static_cast<int>(sizeof(Input))) {
        return 0;
    }
    World& world = World::get();
    World::Lock lock(world.mutex);
    for (unsigned i = 0; i < count; ++i) {
        if (inputs[i].type == inputKeyboard) {
            ossim::deliverKey(lock, inputs[i].ki);
        }
    }
    world.changed(lock);
    return count;
}

LResult callNextHookEx(Hook, int, WParam, LParam) {
    return 0;
}

} // namespace os
