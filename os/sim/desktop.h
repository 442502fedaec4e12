// The simulated desktop's shared state: the window table, the window classes and the tree of
// parents, children and owners. Messages, controls and input work on it under the world lock.
#pragma once

#include "os/sim/world.h"
#include "os/types.h"

#include <memory>
#include <string>
#include <vector>

namespace ossim {

// What a control keeps beside its caption (check state, range, rows); each control kind derives
// its own.
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    os::Hwnd handle = nullptr;
    std::string className; // as the class was registered
    os::WndProc proc = nullptr;
    std::string text;
    unsigned long style = 0;
    unsigned long exStyle = 0;
    int id = 0;
    os::Hwnd parent = nullptr; // child windows only
    os::Hwnd owner = nullptr;  // top-level windows only
    std::vector<os::Hwnd> children;
    os::ThreadId thread = 0;
    os::ProcessId process = 0;
    bool iconic = false;
    bool dying = false; // destroyWindow has begun on it
    std::shared_ptr<ControlState> control;
};

// The live window behind a handle, or null. The lock must be held.
Window* findWin(World::Lock& lock, os::Hwnd handle);

// The children of a window in window order, or the top-level windows for a null parent; null
// for a dead parent.
const std::vector<os::Hwnd>* childrenOf(World::Lock& lock, os::Hwnd parent);

// A window's label in the system's code page: class, caption and id (`Button "X+" #1001`).
std::string labelOf(const Window& window);
std::string labelOf(World::Lock& lock, os::Hwnd handle);

// Copies text into a caller's buffer of `capacity` bytes as the ANSI window functions do: at
// most capacity - 1 bytes and a terminating zero, never half of a double-byte character.
// Returns the bytes copied (0, with nothing written, for a buffer of no size).
int copyText(const std::string& text, char* buffer, int capacity);

// The window's control state of type T, made on first use.
template <class T> T& controlOf(World::Lock& lock, Window& window) {
    (void)lock;
    if (auto* state = dynamic_cast<T*>(window.control.get())) {
        return *state;
    }
    auto made = std::make_shared<T>();
    T& ref = *made;
    window.control = std::move(made);
    return ref;
}

} // namespace ossim
