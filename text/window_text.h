// Window texts are read into 64-byte buffers: at most 63 bytes and the terminating zero, as the
// host program's controls are read everywhere in the system.
#pragma once

#include "os/types.h"

namespace text {

constexpr int windowTextSize = 64;
using WindowText = char[windowTextSize];

// GetWindowTextA. Returns the byte count copied; the buffer holds "" when nothing was read.
int readWindowText(os::Hwnd window, WindowText& buffer);

// WM_GETTEXT with a 64-byte buffer, for controls that answer only through their window
// procedure (Edit fields of another thread).
int readWindowTextByMessage(os::Hwnd window, WindowText& buffer);

} // namespace text
