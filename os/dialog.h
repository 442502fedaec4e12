// What dialogs built at run time need beside windows and messages (user32 shape): the dialog
// framework's messages and styles, painting on demand, the dialog keyboard, changing a style.
#pragma once

#include "os/types.h"
#include "os/window.h"

namespace os {

constexpr unsigned wmPaint = 0x000F;
constexpr unsigned wmIconEraseBkgnd = 0x0027;
constexpr unsigned wmSetFont = 0x0030;
constexpr unsigned wmQueryDragIcon = 0x0037;
constexpr unsigned wmSetIcon = 0x0080;
constexpr unsigned wmSysCommand = 0x0112;
constexpr unsigned stmSetImage = 0x0172;

constexpr int iconSmall = 0;
constexpr int iconBig = 1;

// Styles of dialogs and their controls.
constexpr unsigned long dsModalFrame = 0x00000080UL;
constexpr unsigned long dsSetFont = 0x00000040UL;
constexpr unsigned long wsExAppWindow = 0x00040000UL;
constexpr unsigned long wsExDlgModalFrame = 0x00000001UL;
constexpr unsigned long bsDefPushButton = 0x1;
constexpr unsigned long ssLeft = 0x0000;
constexpr unsigned long ssBitmap = 0x000E;
constexpr unsigned long ssTypeMask = 0x000F;
constexpr unsigned long ssCenterImage = 0x0200;

// Sends WM_PAINT to a visible window at once.
int updateWindow(Hwnd window);
// The dialog keyboard: Enter and Escape become IDOK and IDCANCEL for the dialog, Tab moves the
// focus; 1 when the message was taken.
int isDialogMessageA(Hwnd dialog, Msg* msg);
// The previous value; gwlStyle changes the window's style without any frame change.
long setWindowLongA(Hwnd window, int index, long value);

} // namespace os
