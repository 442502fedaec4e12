// Window attributes: style, id, enabled and visible state, minimised state, owning thread.
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/window.h"

namespace os {

using ossim::World;

// Only the style and the id are kept. Any other index, or an unknown window, gives 0, which cannot
// be told apart from a style of 0.
long getWindowLongA(Hwnd window, int index) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case gwlStyle:
        return static_cast<long>(w->style);
    case gwlId:
        return w->id;
    default:
        return 0;
    }
}

int isWindowEnabled(Hwnd window) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    // An unknown window reads as not enabled.
    return w != nullptr && (w->style & wsDisabled) == 0 ? 1 : 0;
}

int enableWindow(Hwnd window, int enable) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    // Nonzero when the window was disabled before.
    int wasDisabled = (w->style & wsDisabled) != 0 ? 1 : 0;
    if (enable != 0) {
        w->style &= ~wsDisabled;
    } else {
        w->style |= wsDisabled;
    }
    world.changed(lock);
    return wasDisabled;
}

int isWindowVisible(Hwnd window) {
    World::Lock lock(World::get().mutex);
    // Visible only when the window and every parent above it are.
    for (ossim::Window* w = ossim::findWin(lock, window); w != nullptr;
         w = ossim::findWin(lock, w->parent)) {
        if ((w->style & wsVisible) == 0) {
            return 0;
        }
        if (w->parent == nullptr) {
            return 1;
        }
    }
    // Reached when the window is unknown, or when a parent handle no longer names a window.
    return 0;
}

// Returns whether the window was visible before the call. Commands other than those listed only
// show the window and leave its minimised state as it was. Hiding does not clear the minimised
// state.
int showWindow(Hwnd window, int command) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    int wasVisible = (w->style & wsVisible) != 0 ? 1 : 0;
    switch (command) {
    case swHide:
        w->style &= ~wsVisible;
        break;
    case swShowMinimized:
    case swMinimize:
        w->style |= wsVisible;
        w->iconic = true;
        break;
    case swShowNormal:
    case swRestore:
        w->style |= wsVisible;
        w->iconic = false;
        break;
    default:
        w->style |= wsVisible;
        break;
    }
    ossim::Event e;
    e.kind = ossim::EventKind::show;
    e.window = window;
    e.wParam = static_cast<WParam>(command);
    // The label is chosen after the state changes. For example, an unlisted command on a window
    // minimised earlier logs "minimised".
    e.text = ossim::labelOf(*w) + (command == swHide ? " hidden"
                                   : w->iconic       ? " minimised"
                                                     : " shown");
    ossim::record(lock, std::move(e));
    world.changed(lock);
    return wasVisible;
}

int isIconic(Hwnd window) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    return w != nullptr && w->iconic ? 1 : 0;
}

// For an unknown window this returns 0 and leaves *processId untouched.
ThreadId getWindowThreadProcessId(Hwnd window, ProcessId* processId) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    if (processId != nullptr) {
        *processId = w->process;
    }
    return w->thread;
}

} // namespace os
