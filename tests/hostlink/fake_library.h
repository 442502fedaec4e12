// What the binding's tests and their stand-in library agree on.
#pragma once

#include "os/messages.h"
#include "os/types.h"

#include <cstdio>
#include <string>

namespace hostlink_test {

// Answered by the test host's windows: 1 when the host thread's keyboard state holds Ctrl down.
constexpr unsigned askCtrlDown = os::wmUser + 601;

// How the stand-in library names a window in its notes.
inline std::string windowId(os::Hwnd window) {
    char text[32];
    std::snprintf(text, sizeof text, "w%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

} // namespace hostlink_test
