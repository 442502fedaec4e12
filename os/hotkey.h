// System-wide hotkeys (user32 shape): WM_HOTKEY goes to the registering window with the id in
// wParam and the modifiers and virtual key in lParam. A key combination has one owner at a time;
// only the window's own thread registers and unregisters its hotkeys.
#pragma once

#include "os/types.h"

namespace os {

constexpr unsigned modAlt = 0x0001;
constexpr unsigned modControl = 0x0002;
constexpr unsigned modShift = 0x0004;

constexpr Dword errorWindowOfOtherThread = 1408;
constexpr Dword errorHotkeyAlreadyRegistered = 1409;
constexpr Dword errorHotkeyNotRegistered = 1419;

int registerHotKey(Hwnd window, int id, unsigned modifiers, unsigned virtualKey);
int unregisterHotKey(Hwnd window, int id);

} // namespace os
