// Window procedures of the built-in control classes. Each takes the world lock only while it
// touches its window's state and calls other windows without it.
#pragma once

#include "os/types.h"

namespace ossim {

os::LResult OS_WINAPI editProc(os::Hwnd window, unsigned message, os::WParam wParam,
                               os::LParam lParam);
os::LResult OS_WINAPI buttonProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                 os::LParam lParam);
os::LResult OS_WINAPI trackbarProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                   os::LParam lParam);
os::LResult OS_WINAPI dialogProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                 os::LParam lParam);
os::LResult OS_WINAPI listViewProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                   os::LParam lParam);

} // namespace ossim
