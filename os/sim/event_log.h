// The ordered log of everything that crosses the simulated platform's boundary: posted and sent
// messages with their parameters, injected input, keyboard state changes, windows created and
// destroyed, modules loaded, memory of other processes. Each entry carries the virtual time.
#pragma once

#include "os/sim/world.h"
#include "os/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ossim {

enum class EventKind {
    post,       // postMessageA / postThreadMessageA
    send,       // sendMessageA
    input,      // one keyboard record of sendInput, as delivered
    keyState,   // setKeyboardState: text lists the keys down
    create,     // window created
    destroy,    // window destroyed
    show,       // showWindow
    setText,    // setWindowTextA
    focus,      // foreground or focus change
    module,     // module loaded or freed
    memory,     // openProcess, virtualAllocEx, virtualFreeEx, read/write of another process
    note,       // a line added by a test or the simulation runner
    hid,        // HID bus: device opened, closed, input report read, feature report sent
    messageBox, // messageBoxA: text, owner; wParam the type, lParam the answer
    timer,      // setTimer / killTimer
    hotkey,     // registerHotKey / unregisterHotKey, and a hotkey pressed
    tray,       // shellNotifyIconA
    menu,       // a popup menu shown, and the choice
    registry,   // keys opened or refused, values written or deleted
};

struct Event {
    std::uint64_t time = 0;
    os::ThreadId thread = 0;
    EventKind kind = EventKind::note;
    os::Hwnd window = nullptr;
    unsigned message = 0;
    os::WParam wParam = 0;
    os::LParam lParam = 0;
    // Free text in the system's code page: a caption, a key list, a module name.
    std::string text;
    // For posted key messages: the keys the poster's keyboard state held down ("Ctrl", "Shift").
    std::string modifiers;
};

// Appends under the world lock; time and thread are filled in.
void record(World::Lock& lock, Event event);

// Thread-safe reads of the log.
std::vector<Event> events();
std::size_t eventCount();
std::vector<Event> eventsSince(std::size_t mark);
void clearEvents();

// Adds a note line (GBK text), from any thread.
void note(const std::string& text);

// One entry as a readable UTF-8 line, and a whole slice of the log.
std::string describe(const Event& event);
std::string formatEvents(const std::vector<Event>& events);

// GBK text as UTF-8 for printing; a byte that is no GBK character shows as \xNN.
std::string gbkToUtf8(const std::string& gbk);

// Message name for printing ("WM_KEYDOWN", "BM_CLICK"), or the number in hex.
std::string messageName(unsigned message);

} // namespace ossim
