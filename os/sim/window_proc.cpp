// Window procedures: the default handling every class falls back on, and subclassing.
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/window.h"

namespace os {

using ossim::World;

// The text cases call port functions that take the world's lock themselves. The world's mutex is a
// std::mutex and cannot be taken twice, so this must be called without the lock held.
LResult defWindowProcA(Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
    case wmSetText:
        return setWindowTextA(window, reinterpret_cast<const char*>(lParam));
    case wmGetText:
        return getWindowTextA(window, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case wmGetTextLength: {
        World::Lock lock(World::get().mutex);
        ossim::Window* w = ossim::findWin(lock, window);
        // The length is in bytes, so a double-byte character counts as two.
        return w == nullptr ? 0 : static_cast<LResult>(w->text.size());
    }
    case wmClose:
        destroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

// Returns the previous procedure so that callWindowProcA can chain to it. A null procedure or an
// unknown window returns nullptr and changes nothing.
WndProc setWindowProc(Hwnd window, WndProc proc) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr || proc == nullptr) {
        return nullptr;
    }
    WndProc previous = w->proc;
    w->proc = proc;
    return previous;
}

LResult callWindowProcA(WndProc proc, Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    // The procedure runs without the world's lock held.
    return proc == nullptr ? 0 : proc(window, message, wParam, lParam);
}

} // namespace os
