// Timers, hotkeys, menus, resources and the dialog helpers: forwards to user32.
#include "os/dialog.h"
#include "os/hotkey.h"
#include "os/menu.h"
#include "os/resources.h"
#include "os/timer.h"

#include "os/win32/win32.h"

namespace os {

using oswin::hwnd;

namespace {

HMENU menu(Menu m) {
    return reinterpret_cast<HMENU>(m);
}

// A numeric id becomes the pointer form the loaders accept, so each resource in this file is
// looked up by number and not by name.
LPCSTR resource(int id) {
    return MAKEINTRESOURCEA(id);
}

} // namespace

// timerProc is an untyped pointer cast to TIMERPROC; when it is null, the timer posts WM_TIMER to
// the window instead. The result is the timer id, and zero means failure.
std::uintptr_t setTimer(Hwnd window, std::uintptr_t id, unsigned elapse, void* timerProc) {
    return SetTimer(hwnd(window), id, elapse, reinterpret_cast<TIMERPROC>(timerProc));
}

int killTimer(Hwnd window, std::uintptr_t id) {
    return KillTimer(hwnd(window), id);
}

// The id comes back in WM_HOTKEY, and unregisterHotKey must be given the same window and id.
int registerHotKey(Hwnd window, int id, unsigned modifiers, unsigned virtualKey) {
    return RegisterHotKey(hwnd(window), id, modifiers, virtualKey);
}

int unregisterHotKey(Hwnd window, int id) {
    return UnregisterHotKey(hwnd(window), id);
}

Menu createPopupMenu() {
    return reinterpret_cast<Menu>(CreatePopupMenu());
}

// idNewItem is pointer-sized because, with a popup flag, it carries a submenu handle instead of a
// command id.
int appendMenuA(Menu m, unsigned flags, std::uintptr_t idNewItem, const char* text) {
    return AppendMenuA(menu(m), flags, idNewItem, text);
}

Dword checkMenuItem(Menu m, unsigned idCheckItem, unsigned check) {
    return CheckMenuItem(menu(m), idCheckItem, check);
}

// With a return-command flag the result is the chosen command id, or zero when the menu is
// dismissed; otherwise the result is nonzero on success.
int trackPopupMenu(Menu m, unsigned flags, int x, int y, int reserved, Hwnd owner,
                   const void* rect) {
    return TrackPopupMenu(menu(m), flags, x, y, reserved, hwnd(owner),
                          static_cast<const RECT*>(rect));
}

int destroyMenu(Menu m) {
    return DestroyMenu(menu(m));
}

// With revert nonzero the default menu is restored and null is returned; otherwise the menu
// belongs to the window and must not be passed to destroyMenu.
Menu getSystemMenu(Hwnd window, int revert) {
    return reinterpret_cast<Menu>(GetSystemMenu(hwnd(window), revert));
}

int getCursorPos(Point* point) {
    POINT p{};
    // Short-circuit order means a null output never queries the cursor; on either failure the
    // output is left untouched.
    if (point == nullptr || GetCursorPos(&p) == 0) {
        return 0;
    }
    *point = Point{p.x, p.y};
    return 1;
}

// The handle carries no reference count, so unlike loadLibraryA's result it must not be freed; a
// null name gives the running executable.
Module getModuleHandleA(const char* moduleName) {
    return oswin::module(GetModuleHandleA(moduleName));
}

Icon loadIconA(Module instance, int resourceId) {
    return reinterpret_cast<Icon>(LoadIconA(oswin::module(instance), resource(resourceId)));
}

Bitmap loadBitmapA(Module instance, int resourceId) {
    return reinterpret_cast<Bitmap>(LoadBitmapA(oswin::module(instance), resource(resourceId)));
}

// The returned handle's kind follows type, so the caller must cast it and release it as that kind
// requires.
void* loadImageA(Module instance, int resourceId, unsigned type, int cx, int cy, unsigned flags) {
    return LoadImageA(oswin::module(instance), resource(resourceId), type, cx, cy, flags);
}

int updateWindow(Hwnd window) {
    return UpdateWindow(hwnd(window));
}

int isDialogMessageA(Hwnd dialog, Msg* msg) {
    if (msg == nullptr) {
        return 0;
    }
    // The port's Msg is copied field by field into a platform MSG, and the copy is not written
    // back; a nonzero result means the dialog handled it, so it must not also be translated or
    // dispatched.
    MSG m{};
    m.hwnd = hwnd(msg->hwnd);
    m.message = msg->message;
    m.wParam = msg->wParam;
    m.lParam = msg->lParam;
    m.time = msg->time;
    m.pt.x = msg->pt.x;
    m.pt.y = msg->pt.y;
    return IsDialogMessageA(hwnd(dialog), &m);
}

long setWindowLongA(Hwnd window, int index, long value) {
    return SetWindowLongA(hwnd(window), index, value);
}

} // namespace os
