// Painting on demand, the dialog keyboard and style changes for dialogs built at run time.
#include "os/dialog.h"
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"

namespace os {

using ossim::World;

// Returns 0 for an unknown handle and 1 otherwise. Only a visible window gets a synchronous
// WM_PAINT, which is sent after the lock's scope has closed.
int updateWindow(Hwnd window) {
    {
        World::Lock lock(World::get().mutex);
        ossim::Window* w = ossim::findWin(lock, window);
        if (w == nullptr) {
            return 0;
        }
        if ((w->style & wsVisible) == 0) {
            return 1; // nothing to paint
        }
    }
    sendMessageA(window, wmPaint, 0, 0);
    return 1;
}

int isDialogMessageA(Hwnd dialog, Msg* msg) {
    if (msg == nullptr || dialog == nullptr || msg->message != wmKeyDown) {
        return 0;
    }
    // Only keys aimed at the dialog or one of its controls.
    Hwnd target = msg->hwnd;
    // This climbs the parent chain from the message's window. Reaching null means the key was
    // aimed outside the dialog.
    while (target != nullptr && target != dialog) {
        target = getParent(target);
    }
    if (target == nullptr) {
        return 0;
    }
    int command = 0;
    // Return maps to IDOK and Escape to IDCANCEL, sent as WM_COMMAND with the dialog's control of
    // that id as lParam. Any other key returns 0, leaving it to normal dispatch.
    if (msg->wParam == static_cast<WParam>(vkReturn)) {
        command = idOk;
    } else if (msg->wParam == static_cast<WParam>(vkEscape)) {
        command = idCancel;
    } else {
        return 0;
    }
    sendMessageA(dialog, wmCommand, static_cast<WParam>(command),
                 reinterpret_cast<LParam>(getDlgItem(dialog, command)));
    return 1;
}

long setWindowLongA(Hwnd window, int index, long value) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    // A new style is cut to 32 bits, and the old style is returned. The id changes only for child
    // windows. Other indexes, and an id on a top-level window, change nothing and return 0.
    if (index == gwlStyle) {
        long previous = static_cast<long>(w->style);
        w->style = static_cast<unsigned long>(value) & 0xFFFFFFFFUL;
        return previous;
    }
    if (index == gwlId && w->parent != nullptr) {
        long previous = w->id;
        w->id = static_cast<int>(value);
        return previous;
    }
    return 0;
}

} // namespace os
