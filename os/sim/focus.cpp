// The foreground window and the keyboard focus. Focus belongs to an input queue, so threads
// joined by attachThreadInput share it.
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/input_state.h"
#include "os/window.h"

namespace ossim {

namespace {

os::Hwnd foreground = nullptr;

ResetHook resetForeground([](World::Lock&) { foreground = nullptr; });

void logFocus(World::Lock& lock, os::Hwnd window, const char* what) {
    Event e;
    e.kind = EventKind::focus;
    e.window = window;
    e.text = std::string(what) + " " + labelOf(lock, window);
    record(lock, std::move(e));
}

} // namespace

os::Hwnd foregroundWindow(World::Lock& lock) {
    return findWin(lock, foreground) != nullptr ? foreground : nullptr;
}

} // namespace ossim

namespace os {

using ossim::World;

Hwnd getForegroundWindow() {
    World::Lock lock(World::get().mutex);
    return ossim::foregroundWindow(lock);
}

int setForegroundWindow(Hwnd window) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    // The foreground is always a top-level window.
    while (w->parent != nullptr) {
        w = ossim::findWin(lock, w->parent);
    }
    ossim::foreground = w->handle;
    ossim::logFocus(lock, w->handle, "foreground");
    world.changed(lock);
    return 1;
}

Hwnd setFocus(Hwnd window) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::InputState& mine = ossim::inputOf(lock, world.self(lock).id);
    Hwnd previous = ossim::findWin(lock, mine.focus) != nullptr ? mine.focus : nullptr;
    if (window != nullptr) {
        // Only a window of a thread that shares the caller's input queue can take its focus.
        ossim::Window* w = ossim::findWin(lock, window);
        if (w == nullptr || &ossim::inputOf(lock, w->thread) != &mine) {
            return nullptr;
        }
    }
    mine.focus = window;
    ossim::logFocus(lock, window, "focus");
    world.changed(lock);
    return previous;
}

Hwnd getFocus() {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::InputState& mine = ossim::inputOf(lock, world.self(lock).id);
    return ossim::findWin(lock, mine.focus) != nullptr ? mine.focus : nullptr;
}

} // namespace os
