// Window message numbers, control messages, styles and virtual keys, with the values of the
// platform. Only what the system and its simulated host use is named.
#pragma once

namespace os {

// General window messages.
constexpr unsigned wmNull = 0x0000;
constexpr unsigned wmCreate = 0x0001;
constexpr unsigned wmDestroy = 0x0002;
constexpr unsigned wmSetFocus = 0x0007;
constexpr unsigned wmKillFocus = 0x0008;
constexpr unsigned wmEnable = 0x000A;
constexpr unsigned wmSetText = 0x000C;
constexpr unsigned wmGetText = 0x000D;
constexpr unsigned wmGetTextLength = 0x000E;
// Asks the window to close; wmDestroy is sent only once the window is being destroyed.
constexpr unsigned wmClose = 0x0010;
constexpr unsigned wmQuit = 0x0012;
constexpr unsigned wmShowWindow = 0x0018;
constexpr unsigned wmKeyDown = 0x0100;
constexpr unsigned wmKeyUp = 0x0101;
constexpr unsigned wmChar = 0x0102;
// Sent for keys pressed with Alt (vkMenu) held, and for F10, in place of wmKeyDown.
constexpr unsigned wmSysKeyDown = 0x0104;
constexpr unsigned wmSysKeyUp = 0x0105;
constexpr unsigned wmInitDialog = 0x0110;
constexpr unsigned wmCommand = 0x0111;
constexpr unsigned wmTimer = 0x0113;
constexpr unsigned wmHScroll = 0x0114;
constexpr unsigned wmVScroll = 0x0115;
constexpr unsigned wmMouseMove = 0x0200;
constexpr unsigned wmLButtonDown = 0x0201;
constexpr unsigned wmLButtonUp = 0x0202;
constexpr unsigned wmRButtonDown = 0x0204;
constexpr unsigned wmRButtonUp = 0x0205;
constexpr unsigned wmMButtonDown = 0x0207;
constexpr unsigned wmHotKey = 0x0312;
// Private messages of a class start here, so the trackbar messages below share numbers with other
// classes' private messages: tbmSetPos is 0x0405, and only the class of the receiving window gives
// it its meaning.
constexpr unsigned wmUser = 0x0400;

// Mouse message key flags.
constexpr unsigned mkLButton = 0x0001;
constexpr unsigned mkRButton = 0x0002;

// Standard dialog command ids.
constexpr int idOk = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;

// Button messages, styles, notifications and states.
constexpr unsigned bmGetCheck = 0x00F0;
constexpr unsigned bmSetCheck = 0x00F1;
constexpr unsigned bmGetState = 0x00F2;
constexpr unsigned bmClick = 0x00F5;
// The notification code travels in the high word of WM_COMMAND's wParam and the control id in the
// low word, so a click on control 1 gives wParam 0x00000001.
constexpr unsigned bnClicked = 0;
constexpr unsigned bsPushButton = 0x0;
constexpr unsigned bsCheckBox = 0x2;
constexpr unsigned bsAutoCheckBox = 0x3;
// The plain form does not change its check on a click; the owner sets it with bmSetCheck. Only the
// automatic forms flip it themselves.
constexpr unsigned bsRadioButton = 0x4;
constexpr unsigned bsAutoRadioButton = 0x9;
// The low four bits of a button's style pick its type: a style of 0x50010009 masked with 0xF gives
// 9, an automatic radio button.
constexpr unsigned bsTypeMask = 0xF;
constexpr int bstUnchecked = 0;
constexpr int bstChecked = 1;
// bmGetState ORs this bit into the check state, so a checked button held down reads 5.
constexpr int bstPushed = 4;

// Edit messages.
constexpr unsigned emGetSel = 0x00B0;
// wParam is the start and lParam the end; a start of -1 removes the selection, and an end of -1
// runs to the end of the text.
constexpr unsigned emSetSel = 0x00B1;
constexpr unsigned emScrollCaret = 0x00B7;
// lParam points to the null-terminated text that replaces the selection.
constexpr unsigned emReplaceSel = 0x00C2;

// Trackbar messages.
constexpr unsigned tbmGetPos = wmUser + 0;
constexpr unsigned tbmGetRangeMin = wmUser + 1;
constexpr unsigned tbmGetRangeMax = wmUser + 2;
constexpr unsigned tbmSetPos = wmUser + 5;
constexpr unsigned tbmSetRange = wmUser + 6;
constexpr unsigned tbmSetRangeMin = wmUser + 7;
constexpr unsigned tbmSetRangeMax = wmUser + 8;

// List-view messages (ANSI forms) and item mask.
constexpr unsigned lvmFirst = 0x1000;
constexpr unsigned lvmInsertItemA = lvmFirst + 7;
constexpr unsigned lvmInsertColumnA = lvmFirst + 27;
// The item structure passed in lParam must lie in the memory of the list view's own process.
constexpr unsigned lvmGetItemTextA = lvmFirst + 45;
constexpr unsigned lvmSetItemTextA = lvmFirst + 46;
constexpr unsigned lvifText = 0x0001;
constexpr unsigned lvcfText = 0x0004;
constexpr unsigned lvcfWidth = 0x0002;

// Window styles.
constexpr unsigned long wsOverlapped = 0x00000000UL;
constexpr unsigned long wsPopup = 0x80000000UL;
constexpr unsigned long wsChild = 0x40000000UL;
constexpr unsigned long wsVisible = 0x10000000UL;
constexpr unsigned long wsDisabled = 0x08000000UL;
constexpr unsigned long wsCaption = 0x00C00000UL;
constexpr unsigned long wsSysMenu = 0x00080000UL;
constexpr unsigned long wsTabStop = 0x00010000UL;
constexpr unsigned long wsGroup = 0x00020000UL;
// Includes wsCaption and wsSysMenu; its remaining bits 0x00030000 are the same as wsGroup and
// wsTabStop, which a top-level window reads as its minimize and maximize boxes.
constexpr unsigned long wsOverlappedWindow = 0x00CF0000UL;

// getWindowLongA indices and getWindow relations.
constexpr int gwlStyle = -16;
constexpr int gwlId = -12;
constexpr unsigned gwHwndNext = 2;
constexpr unsigned gwHwndPrev = 3;
constexpr unsigned gwOwner = 4;
constexpr unsigned gwChild = 5;

// showWindow commands.
constexpr int swHide = 0;
constexpr int swShowNormal = 1;
constexpr int swShowMinimized = 2;
constexpr int swShow = 5;
constexpr int swMinimize = 6;
constexpr int swShowNoActivate = 4;
constexpr int swRestore = 9;

// peekMessageA removal flags.
constexpr unsigned pmNoRemove = 0x0000;
constexpr unsigned pmRemove = 0x0001;

// Virtual keys.
constexpr int vkTab = 0x09;
constexpr int vkReturn = 0x0D;
constexpr int vkShift = 0x10;
constexpr int vkControl = 0x11;
constexpr int vkMenu = 0x12;
constexpr int vkPause = 0x13;
constexpr int vkEscape = 0x1B;
// The four arrow keys are consecutive: left, up, right, down from 0x25 to 0x28.
constexpr int vkLeft = 0x25;
constexpr int vkUp = 0x26;
constexpr int vkRight = 0x27;
constexpr int vkDown = 0x28;
// Function keys run on from F1 at 0x70, so Fn is 0x6F + n: F11 is 0x7A.
constexpr int vkF2 = 0x71;
constexpr int vkF4 = 0x73;
constexpr int vkF7 = 0x76;
constexpr int vkF9 = 0x78;
constexpr int vkF11 = 0x7A;

} // namespace os
