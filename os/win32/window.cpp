// Windows, window classes and message queues: forwards to user32 and comctl32.
#include "os/window.h"

#include "os/win32/win32.h"

#include <commctrl.h>

#include <cstddef>

namespace os {

// The host's list view reads and writes these records as they are, in its own memory.
static_assert(offsetof(LvColumnA, pszText) == offsetof(LVCOLUMNA, pszText));
// Checking these offsets pins the text pointer, its capacity, the subitem and iIndent, the last
// field the host reads, so the fields in between must keep their declared order.
static_assert(offsetof(LvColumnA, iSubItem) == offsetof(LVCOLUMNA, iSubItem));
static_assert(offsetof(LvItemA, iSubItem) == offsetof(LVITEMA, iSubItem));
static_assert(offsetof(LvItemA, pszText) == offsetof(LVITEMA, pszText));
static_assert(offsetof(LvItemA, cchTextMax) == offsetof(LVITEMA, cchTextMax));
static_assert(offsetof(LvItemA, iIndent) == offsetof(LVITEMA, iIndent));

using oswin::hwnd;

namespace {

// Fields that Msg does not have stay zero from the value initialisation.
MSG toMsg(const Msg& m) {
    MSG out{};
    out.hwnd = hwnd(m.hwnd);
    out.message = m.message;
    out.wParam = m.wParam;
    out.lParam = m.lParam;
    out.time = m.time;
    out.pt.x = m.pt.x;
    out.pt.y = m.pt.y;
    return out;
}

// out must not be null; only the fields Msg has are written.
void fromMsg(const MSG& m, Msg* out) {
    out->hwnd = hwnd(m.hwnd);
    out->message = m.message;
    out->wParam = m.wParam;
    out->lParam = m.lParam;
    out->time = m.time;
    out->pt = Point{m.pt.x, m.pt.y};
}

// WndProc and WNDPROC differ in C++ type but not in calling convention or argument sizes, so the
// cast goes through a plain function pointer.
WNDPROC toWndProc(WndProc proc) {
    return oswin::function<WNDPROC>(proc);
}

} // namespace

// The caller supplies only the style, procedure and name; the instance is always the executable's,
// and the result is 1 or 0, with the class atom discarded.
int registerClassA(const WindowClass& windowClass) {
    WNDCLASSA wc{};
    wc.style = windowClass.style;
    wc.lpfnWndProc = toWndProc(windowClass.proc);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    // The platform accepts a system colour index plus one as a brush, so the background follows
    // the button-face colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = windowClass.name;
    return RegisterClassA(&wc) != 0;
}

Hwnd createWindowExA(Dword exStyle, const char* className, const char* windowName, Dword style,
                     int x, int y, int width, int height, Hwnd parent, std::intptr_t menuOrId,
                     Module instance, void* param) {
    // menuOrId is pointer-sized so that a child's id fits in the slot that holds a top-level
    // window's menu handle.
    return hwnd(CreateWindowExA(exStyle, className, windowName, style, x, y, width, height,
                                hwnd(parent), reinterpret_cast<HMENU>(menuOrId),
                                oswin::module(instance), param));
}

int destroyWindow(Hwnd window) {
    return DestroyWindow(hwnd(window));
}

LResult defWindowProcA(Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    return DefWindowProcA(hwnd(window), message, wParam, lParam);
}

WndProc setWindowProc(Hwnd window, WndProc proc) {
    const LONG_PTR previous =
        SetWindowLongPtrA(hwnd(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(toWndProc(proc)));
    return oswin::function<WndProc>(reinterpret_cast<WNDPROC>(previous));
}

LResult callWindowProcA(WndProc proc, Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    // The previous procedure is always reached through CallWindowProcA and never called directly,
    // since the stored value need not be a plain function.
    return CallWindowProcA(toWndProc(proc), hwnd(window), message, wParam, lParam);
}

void initCommonControls() {
    // dwSize must be set or the call fails, and this must run before any trackbar, toolbar or list
    // view is created.
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES; // trackbar and toolbar; list view
    InitCommonControlsEx(&icc);
}

Hwnd findWindowA(const char* className, const char* windowName) {
    return hwnd(FindWindowA(className, windowName));
}

Hwnd findWindowExA(Hwnd parent, Hwnd childAfter, const char* className, const char* windowName) {
    // A null childAfter starts at the first child, and a null parent searches the top-level
    // windows.
    return hwnd(FindWindowExA(hwnd(parent), hwnd(childAfter), className, windowName));
}

Hwnd getDlgItem(Hwnd dialog, int id) {
    return hwnd(GetDlgItem(hwnd(dialog), id));
}
int getDlgCtrlID(Hwnd window) {
    return GetDlgCtrlID(hwnd(window));
}
Hwnd getParent(Hwnd window) {
    return hwnd(GetParent(hwnd(window)));
}
Hwnd getWindow(Hwnd window, unsigned relation) {
    return hwnd(GetWindow(hwnd(window), relation));
}
int isWindow(Hwnd window) {
    return IsWindow(hwnd(window));
}

int getWindowTextA(Hwnd window, char* buffer, int maxCount) {
    return GetWindowTextA(hwnd(window), buffer, maxCount);
}

int setWindowTextA(Hwnd window, const char* text) {
    return SetWindowTextA(hwnd(window), text);
}

int getClassNameA(Hwnd window, char* buffer, int maxCount) {
    return GetClassNameA(hwnd(window), buffer, maxCount);
}

long getWindowLongA(Hwnd window, int index) {
    return GetWindowLongA(hwnd(window), index);
}
int isWindowEnabled(Hwnd window) {
    return IsWindowEnabled(hwnd(window));
}
int enableWindow(Hwnd window, int enable) {
    return EnableWindow(hwnd(window), enable);
}
int isWindowVisible(Hwnd window) {
    return IsWindowVisible(hwnd(window));
}
int showWindow(Hwnd window, int command) {
    return ShowWindow(hwnd(window), command);
}
int isIconic(Hwnd window) {
    return IsIconic(hwnd(window));
}

// processId may be null when only the thread id is wanted; for a window that does not exist the
// result is 0.
ThreadId getWindowThreadProcessId(Hwnd window, ProcessId* processId) {
    return GetWindowThreadProcessId(hwnd(window), reinterpret_cast<LPDWORD>(processId));
}

Hwnd getForegroundWindow() {
    return hwnd(GetForegroundWindow());
}
int setForegroundWindow(Hwnd window) {
    return SetForegroundWindow(hwnd(window));
}
// The previous focus window is returned, null if none; focus reaches another thread's window only
// while its input is attached through attachThreadInput.
Hwnd setFocus(Hwnd window) {
    return hwnd(SetFocus(hwnd(window)));
}
Hwnd getFocus() {
    return hwnd(GetFocus());
}

// Blocks until the window's procedure has handled the message, even across threads; postMessageA
// instead queues the message and returns at once.
LResult sendMessageA(Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    return SendMessageA(hwnd(window), message, wParam, lParam);
}

int postMessageA(Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    return PostMessageA(hwnd(window), message, wParam, lParam);
}

// A thread message has no window, so the target's loop sees it with a null hwnd and
// dispatchMessageA delivers it nowhere.
int postThreadMessageA(ThreadId thread, unsigned message, WParam wParam, LParam lParam) {
    return PostThreadMessageA(thread, message, wParam, lParam);
}

int getMessageA(Msg* msg, Hwnd window, unsigned filterMin, unsigned filterMax) {
    MSG m{};
    // The result is 0 on WM_QUIT, -1 on error and positive otherwise, so a loop must stop on both
    // 0 and -1 and must not simply test for truth.
    const int result = GetMessageA(&m, hwnd(window), filterMin, filterMax);
    // The message is copied out whatever the result, so msg must never be null.
    fromMsg(m, msg);
    return result;
}

int peekMessageA(Msg* msg, Hwnd window, unsigned filterMin, unsigned filterMax, unsigned remove) {
    MSG m{};
    const int result = PeekMessageA(&m, hwnd(window), filterMin, filterMax, remove);
    // Unlike getMessageA, msg is written only when a message was found and otherwise keeps what
    // the caller had.
    if (result)
        fromMsg(m, msg);
    return result;
}

int translateMessage(const Msg* msg) {
    // msg must not be null; a platform MSG is rebuilt from the port's form on each call.
    const MSG m = toMsg(*msg);
    return TranslateMessage(&m);
}

LResult dispatchMessageA(const Msg* msg) {
    const MSG m = toMsg(*msg);
    return DispatchMessageA(&m);
}

// WM_QUIT goes only to the calling thread's queue, where getMessageA then returns 0 with exitCode
// in wParam.
void postQuitMessage(int exitCode) {
    PostQuitMessage(exitCode);
}

} // namespace os
