// The notification area (shell32 shape): one icon per window and id, with a tip and a callback
// message that carries the icon id in wParam and the mouse message in lParam.
#pragma once

#include "os/resources.h"
#include "os/types.h"

namespace os {

constexpr Dword nimAdd = 0;
constexpr Dword nimModify = 1;
constexpr Dword nimDelete = 2;

constexpr unsigned nifMessage = 0x1;
constexpr unsigned nifIcon = 0x2;
constexpr unsigned nifTip = 0x4;

// NOTIFYICONDATAA in its first form (88 bytes on 32-bit Windows).
struct NotifyIconDataA {
    Dword cbSize;
    Hwnd hWnd;
    unsigned uID;
    unsigned uFlags;
    unsigned uCallbackMessage;
    Icon hIcon;
    char szTip[64];
};

// Adding an icon that exists, or changing or deleting one that does not, fails (0).
int shellNotifyIconA(Dword message, NotifyIconDataA* data);

} // namespace os
