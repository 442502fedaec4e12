// Message boxes (user32 shape).
#pragma once

#include "os/types.h"

namespace os {

constexpr unsigned mbOk = 0x00000000;
constexpr int idOkAnswer = 1;

// A null caption shows the platform's default caption.
int messageBoxA(Hwnd owner, const char* text, const char* caption, unsigned type);

} // namespace os
