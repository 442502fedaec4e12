// System-wide hotkeys: one owner per key combination; a hotkey dies with its window.
#include "os/hotkey.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/message_queue.h"
#include "os/sim/shell.h"

#include <vector>

namespace ossim {

namespace {

// One registration: the window that owns it, its id within that window, and the exact modifier
// bits and key that trigger it.
struct HotKey {
    os::Hwnd window = nullptr;
    int id = 0;
    unsigned modifiers = 0;
    unsigned virtualKey = 0;
};

// Allocated once and never freed; every function here reaches it under the world's lock.
std::vector<HotKey>& hotKeys() {
    static auto* h = new std::vector<HotKey>();
    return *h;
}

// A world reset drops every registration.
ResetHook resetHotKeys([](World::Lock&) { hotKeys().clear(); });

// Drops registrations whose window findWin no longer finds before handing out the list. A
// destroyed window's hotkeys therefore stop matching and free their key combination without any
// explicit unregister.
std::vector<HotKey>& live(World::Lock& lock) {
    std::erase_if(hotKeys(), [&](const HotKey& h) { return findWin(lock, h.window) == nullptr; });
    return hotKeys();
}

// Modifiers come first, in the order Ctrl, Alt, Shift. Keys 0x70 to 0x87 print as F1 to F24 (0x70
// - 0x6F = 1). Any other key prints as its decimal value, so key 65 with Alt gives "Alt+VK65".
std::string keyName(unsigned modifiers, unsigned virtualKey) {
    std::string name;
    if ((modifiers & os::modControl) != 0) {
        name += "Ctrl+";
    }
    if ((modifiers & os::modAlt) != 0) {
        name += "Alt+";
    }
    if ((modifiers & os::modShift) != 0) {
        name += "Shift+";
    }
    if (virtualKey >= 0x70 && virtualKey <= 0x87) {
        return name + "F" + std::to_string(virtualKey - 0x6F);
    }
    return name + "VK" + std::to_string(virtualKey);
}

void logHotKey(World::Lock& lock, os::Hwnd window, int id, const std::string& what) {
    Event e;
    e.kind = EventKind::hotkey;
    e.window = window;
    e.wParam = static_cast<os::WParam>(id);
    e.text = labelOf(lock, window) + " " + what;
    record(lock, std::move(e));
}

} // namespace

// Modifiers must match exactly: a registration for Ctrl+F1 does not fire for Ctrl+Shift+F1.
// registerHotKey keeps each combination unique, so the first match is the only one.
bool pressHotKey(unsigned modifiers, unsigned virtualKey) {
    World::Lock lock(World::get().mutex);
    for (const HotKey& h : live(lock)) {
        if (h.modifiers == modifiers && h.virtualKey == virtualKey) {
            logHotKey(lock, h.window, h.id, "pressed " + keyName(modifiers, virtualKey));
            // The window's thread gets the registration id in wParam. lParam packs the modifiers
            // in the low bits and the key from bit 16 up. The result is false when posting fails.
            return enqueuePosted(lock, h.window, os::wmHotKey, static_cast<os::WParam>(h.id),
                                 static_cast<os::LParam>(modifiers | (virtualKey << 16)));
        }
    }
    return false;
}

// Null when no living window holds the combination.
os::Hwnd hotKeyOwner(unsigned modifiers, unsigned virtualKey) {
    World::Lock lock(World::get().mutex);
    for (const HotKey& h : live(lock)) {
        if (h.modifiers == modifiers && h.virtualKey == virtualKey) {
            return h.window;
        }
    }
    return nullptr;
}

} // namespace ossim

namespace os {

using ossim::World;

int registerHotKey(Hwnd window, int id, unsigned modifiers, unsigned virtualKey) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    // Only the thread that owns the window may register hotkeys for it.
    if (w->thread != world.self(lock).id) {
        setLastError(errorWindowOfOtherThread);
        return 0;
    }
    for (const ossim::HotKey& h : ossim::live(lock)) {
        // Refused when another registration already holds the key combination, or when this window
        // already uses this id, even with a different combination.
        if ((h.modifiers == modifiers && h.virtualKey == virtualKey) ||
            (h.window == window && h.id == id)) {
            ossim::logHotKey(lock, window, id,
                             "refused #" + std::to_string(id) + " " +
                                 ossim::keyName(modifiers, virtualKey));
            setLastError(errorHotkeyAlreadyRegistered);
            return 0;
        }
    }
    // Appended after the live() call above has pruned the list, and only for a window findWin
    // found.
    ossim::hotKeys().push_back({window, id, modifiers, virtualKey});
    ossim::logHotKey(lock, window, id,
                     "register #" + std::to_string(id) + " " +
                         ossim::keyName(modifiers, virtualKey));
    return 1;
}

int unregisterHotKey(Hwnd window, int id) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    // A window that no longer exists passes this check. live() below has already pruned its
    // entries, so the call then fails with errorHotkeyNotRegistered.
    if (ossim::Window* w = ossim::findWin(lock, window);
        w != nullptr && w->thread != world.self(lock).id) {
        setLastError(errorWindowOfOtherThread);
        return 0;
    }
    auto& all = ossim::live(lock);
    auto erased = std::erase_if(
        all, [&](const ossim::HotKey& h) { return h.window == window && h.id == id; });
    // Nothing matched the window and id pair.
    if (erased == 0) {
        setLastError(errorHotkeyNotRegistered);
        return 0;
    }
    ossim::logHotKey(lock, window, id, "unregister #" + std::to_string(id));
    return 1;
}

} // namespace os
