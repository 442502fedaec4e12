// Windows, window classes and message queues (user32 shape).
#pragma once

#include "os/types.h"

namespace os {

struct Point {
    long x;
    long y;
};

// One queued message (MSG).
struct Msg {
    Hwnd hwnd;
    unsigned message;
    WParam wParam;
    LParam lParam;
    Dword time;
    Point pt;
};

// What registerClassA needs to know of a window class (the part of WNDCLASSA the system uses).
struct WindowClass {
    unsigned style;
    WndProc proc;
    const char* name;
};

// List-view column and item records (LVCOLUMNA, and LVITEMA up to iIndent: 40 bytes on 32-bit
// Windows, the layout a reader in another process builds in the list's memory).
struct LvColumnA {
    unsigned mask;
    int fmt;
    int cx;
    char* pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};

struct LvItemA {
    unsigned mask;
    int iItem;
    int iSubItem;
    unsigned state;
    unsigned stateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    LParam lParam;
    int iIndent;
};

// Classes and windows.
int registerClassA(const WindowClass& windowClass);
// For a child window, menuOrId is its dialog id.
Hwnd createWindowExA(Dword exStyle, const char* className, const char* windowName, Dword style,
                     int x, int y, int width, int height, Hwnd parent, std::intptr_t menuOrId,
                     Module instance, void* param);
int destroyWindow(Hwnd window);
LResult defWindowProcA(Hwnd window, unsigned message, WParam wParam, LParam lParam);
// Subclassing (SetWindowLongPtrA with GWLP_WNDPROC): returns the previous procedure, which the
// new one hands on to with callWindowProcA.
WndProc setWindowProc(Hwnd window, WndProc proc);
LResult callWindowProcA(WndProc proc, Hwnd window, unsigned message, WParam wParam, LParam lParam);
// Loads the common controls (trackbar, list view, toolbar) where the platform needs it.
void initCommonControls();

// Lookup. A null className or windowName matches any.
Hwnd findWindowA(const char* className, const char* windowName);
Hwnd findWindowExA(Hwnd parent, Hwnd childAfter, const char* className, const char* windowName);
Hwnd getDlgItem(Hwnd dialog, int id);
int getDlgCtrlID(Hwnd window);
Hwnd getParent(Hwnd window);
Hwnd getWindow(Hwnd window, unsigned relation);
int isWindow(Hwnd window);

// Text and attributes. getWindowTextA copies at most maxCount - 1 bytes and a terminating zero,
// and returns the count copied.
int getWindowTextA(Hwnd window, char* buffer, int maxCount);
int setWindowTextA(Hwnd window, const char* text);
int getClassNameA(Hwnd window, char* buffer, int maxCount);
long getWindowLongA(Hwnd window, int index);
int isWindowEnabled(Hwnd window);
int enableWindow(Hwnd window, int enable);
int isWindowVisible(Hwnd window);
int showWindow(Hwnd window, int command);
int isIconic(Hwnd window);
ThreadId getWindowThreadProcessId(Hwnd window, ProcessId* processId);

// Activation and focus.
Hwnd getForegroundWindow();
int setForegroundWindow(Hwnd window);
Hwnd setFocus(Hwnd window);
Hwnd getFocus();

// Messages.
LResult sendMessageA(Hwnd window, unsigned message, WParam wParam, LParam lParam);
int postMessageA(Hwnd window, unsigned message, WParam wParam, LParam lParam);
int postThreadMessageA(ThreadId thread, unsigned message, WParam wParam, LParam lParam);
int getMessageA(Msg* msg, Hwnd window, unsigned filterMin, unsigned filterMax);
int peekMessageA(Msg* msg, Hwnd window, unsigned filterMin, unsigned filterMax, unsigned remove);
int translateMessage(const Msg* msg);
LResult dispatchMessageA(const Msg* msg);
void postQuitMessage(int exitCode);

} // namespace os
