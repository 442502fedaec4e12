// The host's coordinate dialogs: opened by a right-click on a position button, found by their
// captions while the host takes its time to show them, and filled field by field.
#pragma once

#include "os/types.h"

namespace ncbridge {

// Layout 1: one field per axis that takes the work coordinate itself.
inline constexpr const char* pointDialogCaption = "设置当前点工件坐标";

// Numbers of the host's displays and fields: a '-' anywhere makes the text from its second
// character negative ("3-1" gives 1); no leading number gives 0.0.
double parseSignedNumber(const char* text);

// The n-th (from 0) child of the class, or null.
os::Hwnd nthChild(os::Hwnd parent, const char* className, int n);

// Right-click on a position button: the host opens its coordinate dialog. Waits 20 ms.
void rightClickPositionButton(os::Hwnd button);
// Right-click on the X position button (the first "Button" of the position panel), if present.
void openPositionDialog();

// Up to 200 tries of 10 ms for a top-level window with the caption; null when it never shows.
os::Hwnd waitForDialog(const char* caption);
// The same for either offset dialog of layout 2; sets offsetDialogVariant by the one found.
os::Hwnd waitForOffsetDialog();

// The field of the offset dialog that takes the offset of axis 1 (X), 2 (Y) or 3 (Z); captures
// the first three fields into offsetFieldValues on the way. Null when there is none.
os::Hwnd findOffsetField(os::Hwnd dialog, int axis);

// Replaces the whole text of an edit field.
void replaceFieldText(os::Hwnd field, const char* text);
// Writes the number as "%f" formats it (six decimals).
void writeNumber(os::Hwnd field, double value);

// IDOK to the dialog: the host applies the fields and closes it.
void confirmDialog(os::Hwnd dialog);

} // namespace ncbridge
