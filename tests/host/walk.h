// Walking the simulated NcStudio's windows the way the library does: dialog ids, first child of
// a class, children of a class in window order.
#pragma once

#include "os/messages.h"
#include "os/window.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace hosttest {

// Follows a chain of dialog ids, each looked up inside the window the previous one found: {100,
// 200} gives child 200 of child 100 of `from`. An empty list returns `from` itself.
inline os::Hwnd byIds(os::Hwnd from, std::initializer_list<int> ids) {
    for (int id : ids) {
        from = os::getDlgItem(from, id);
    }
    return from;
}

inline std::vector<os::Hwnd> children(os::Hwnd parent, const char* className,
                                      os::Hwnd after = nullptr) {
    std::vector<os::Hwnd> found;
    // Each search starts after the last match, so windows come back in window order; a non-null
    // `after` skips everything up to and including it. No match gives an empty vector.
    for (os::Hwnd c = os::findWindowExA(parent, after, className, nullptr); c != nullptr;
         c = os::findWindowExA(parent, c, className, nullptr)) {
        found.push_back(c);
    }
    return found;
}

inline std::string text(os::Hwnd window) {
    // The zeroed 64-byte buffer keeps at most 63 characters, so longer text is cut, and a call
    // that writes nothing gives an empty string.
    char buffer[64] = {};
    os::getWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

inline std::string editText(os::Hwnd window) {
    char buffer[64] = {};
    // Asks the window itself through its text message rather than the text call, with the same
    // 64-byte limit.
    os::sendMessageA(window, os::wmGetText, sizeof buffer, reinterpret_cast<os::LParam>(buffer));
    return buffer;
}

inline std::string className(os::Hwnd window) {
    char buffer[64] = {};
    os::getClassNameA(window, buffer, sizeof buffer);
    return buffer;
}

inline std::vector<std::string> texts(const std::vector<os::Hwnd>& windows) {
    std::vector<std::string> all;
    for (os::Hwnd w : windows) {
        all.push_back(text(w));
    }
    return all;
}

} // namespace hosttest
