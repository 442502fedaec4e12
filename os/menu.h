// Popup menus and the window's system menu (user32 shape), and the cursor they open at.
#pragma once

#include "os/types.h"
#include "os/window.h"

namespace os {

struct MenuTag;
using Menu = MenuTag*;

constexpr unsigned mfString = 0x0000;
constexpr unsigned mfByCommand = 0x0000;
constexpr unsigned mfUnchecked = 0x0000;
constexpr unsigned mfGrayed = 0x0001;
constexpr unsigned mfChecked = 0x0008;
constexpr unsigned mfSeparator = 0x0800;

constexpr unsigned tpmLeftAlign = 0x0000;
constexpr unsigned tpmRightButton = 0x0002;
constexpr unsigned tpmReturnCmd = 0x0100;

Menu createPopupMenu();
int appendMenuA(Menu menu, unsigned flags, std::uintptr_t idNewItem, const char* text);
// The item's previous check state (mfChecked or mfUnchecked), or -1 when there is no such item.
Dword checkMenuItem(Menu menu, unsigned idCheckItem, unsigned check);
// Shows the menu until the user chooses or dismisses it. Without tpmReturnCmd the choice is
// posted to the owner as WM_COMMAND and the result is nonzero; with it the result is the chosen
// id (0: none).
int trackPopupMenu(Menu menu, unsigned flags, int x, int y, int reserved, Hwnd owner,
                   const void* rect);
int destroyMenu(Menu menu);
// The window's own system menu (revert 0), null for a window without one.
Menu getSystemMenu(Hwnd window, int revert);
int getCursorPos(Point* point);

} // namespace os
