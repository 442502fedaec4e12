// Keyboard state per input queue and attachThreadInput's sharing of it.
#include "os/sim/input_state.h"
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"

#include <map>
#include <memory>

namespace ossim {

namespace {

// Maps each thread to a shared pointer. Threads joined by attachThreadInput hold the same pointer,
// so a write by one is seen by all.
std::map<os::ThreadId, std::shared_ptr<InputState>>& states() {
    static auto* s = new std::map<os::ThreadId, std::shared_ptr<InputState>>();
    return *s;
}

// Returns the map slot itself, creating a zeroed state on first use; attachThreadInput rebinds
// these slots.
std::shared_ptr<InputState>& stateOf(os::ThreadId thread) {
    auto& s = states()[thread];
    if (!s) {
        s = std::make_shared<InputState>();
    }
    return s;
}

ResetHook resetStates([](World::Lock&) { states().clear(); });

// A leaving thread drops only its own pointer; threads still attached to the same state keep it.
ThreadExitHook dropState([](World::Lock&, ThreadRec& thread) { states().erase(thread.id); });

// Letters and digits print as themselves, and 0x70 to 0x87 print as F1 to F24 (0x70 - 0x70 + 1 =
// 1). Anything else prints as two-digit hex, so 0xBA gives "0xBA".
std::string keyName(int vk) {
    switch (vk) {
    case os::vkShift:
        return "Shift";
    case os::vkControl:
        return "Ctrl";
    case os::vkMenu:
        return "Alt";
    case os::vkTab:
        return "Tab";
    case os::vkReturn:
        return "Return";
    case os::vkEscape:
        return "Escape";
    case os::vkPause:
        return "Pause";
    case os::vkLeft:
        return "Left";
    case os::vkUp:
        return "Up";
    case os::vkRight:
        return "Right";
    case os::vkDown:
        return "Down";
    default:
        break;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        return std::string(1, static_cast<char>(vk));
    }
    if (vk >= 0x70 && vk <= 0x87) {
        return "F" + std::to_string(vk - 0x70 + 1);
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", vk);
    return hex;
}

// Lists every key whose high bit is set, in ascending key-code order joined by "+". Returns the
// empty string when no key is down.
std::string keysDown(const InputState& s) {
    std::string out;
    for (int vk = 1; vk < 256; ++vk) {
        if ((s.keys[static_cast<std::size_t>(vk)] & 0x80) != 0) {
            out += (out.empty() ? "" : "+") + keyName(vk);
        }
    }
    return out;
}

} // namespace

// The lock is taken only to show that the caller holds it.
InputState& inputOf(World::Lock& lock, os::ThreadId thread) {
    (void)lock;
    return *stateOf(thread);
}

std::string modifiersDown(World::Lock& lock, os::ThreadId thread) {
    const InputState& s = inputOf(lock, thread);
    std::string out;
    // Fixed order Ctrl, Shift, Alt, whichever was pressed first.
    for (int vk : {os::vkControl, os::vkShift, os::vkMenu}) {
        if ((s.keys[static_cast<std::size_t>(vk)] & 0x80) != 0) {
            out += (out.empty() ? "" : "+") + keyName(vk);
        }
    }
    return out;
}

} // namespace ossim

namespace os {

using ossim::World;

// The caller's buffer must hold 256 bytes. Returns 0 without touching the buffer for a null
// buffer, or when takeFault reports true for this call.
int getKeyboardState(unsigned char* state) {
    if (state == nullptr || ossim::takeFault("getKeyboardState")) {
        return 0;
    }
    World& world = World::get();
    World::Lock lock(world.mutex);
    const auto& keys = ossim::inputOf(lock, world.self(lock).id).keys;
    std::copy(keys.begin(), keys.end(), state);
    return 1;
}

int setKeyboardState(unsigned char* state) {
    if (state == nullptr) {
        return 0;
    }
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::InputState& s = ossim::inputOf(lock, world.self(lock).id);
    // Reads exactly 256 bytes from the caller and replaces the whole state, which every attached
    // thread shares.
    std::copy(state, state + s.keys.size(), s.keys.begin());
    ossim::Event e;
    e.kind = ossim::EventKind::keyState;
    e.text = ossim::keysDown(s);
    ossim::record(lock, std::move(e));
    world.changed(lock);
    return 1;
}

short getKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) {
        return 0;
    }
    World& world = World::get();
    World::Lock lock(world.mutex);
    // Example: a key byte 0x81 (down and toggled) gives 0xFF81, a negative short; 0x01 gives 1 and
    // 0x00 gives 0.
    unsigned char b =
        ossim::inputOf(lock, world.self(lock).id).keys[static_cast<std::size_t>(virtualKey)];
    // High bit: the key is down; low bit: it is toggled.
    return static_cast<short>(((b & 0x80) != 0 ? 0xFF80 : 0) | (b & 0x01));
}

int attachThreadInput(ThreadId attach, ThreadId attachTo, int doAttach) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock);
    // Fails when a thread attaches to itself or when either thread is not in the world.
    if (attach == attachTo || world.find(attach) == nullptr || world.find(attachTo) == nullptr) {
        return 0;
    }
    auto& from = ossim::stateOf(attach);
    auto& to = ossim::stateOf(attachTo);
    if (doAttach != 0) {
        // Every thread that shared the attaching thread's state joins the other's.
        auto old = from;
        for (auto& [id, s] : ossim::states()) {
            if (s == old) {
                s = to;
            }
        }
        return 1;
    }
    // Detaching is refused unless both threads use the same state now.
    if (from != to) {
        return 0; // not attached
    }
    // Only the detaching thread gets a copy of the shared keys, with no focus; the other threads
    // keep sharing the original.
    from = std::make_shared<ossim::InputState>(*to);
    from->focus = nullptr;
    return 1;
}

} // namespace os
