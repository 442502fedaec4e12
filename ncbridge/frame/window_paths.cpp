/*
 * Finds host windows for the exports: findHostWindow walks fixed chains of dialog ids down from
 * hostMainWindow or searches children by class, and findChild turns a null parent into null
 * instead of a search of top-level windows.
 */
#include "ncbridge/frame/window_paths.h"

#include "ncbridge/frame/library_state.h"
#include "os/window.h"

#include <initializer_list>

namespace ncbridge {

namespace {

// Dialog ids of the host's frame: first view pane, split panes at column 1 and at row 1, top
// dock bar.
constexpr int firstPane = 59648;
constexpr int splitColumn1 = 59649;
constexpr int splitRow1 = 59664;
constexpr int topDockBar = 59419;

// Each id is looked up inside the window the previous id found; a null at any step ends the walk
// with null.
os::Hwnd itemPath(std::initializer_list<int> ids) {
    os::Hwnd window = state.hostMainWindow;
    for (int id : ids) {
        if (window == nullptr) {
            return nullptr;
        }
        window = os::getDlgItem(window, id);
    }
    return window;
}

} // namespace

os::Hwnd findChild(os::Hwnd parent, os::Hwnd after, const char* className, const char* windowName) {
    if (parent == nullptr) {
        return nullptr;
    }
    return os::findWindowExA(parent, after, className, windowName);
}

os::Hwnd findHostWindow(HostPath path) {
    switch (path) {
    case HostPath::lowerPane:
        return itemPath({firstPane, firstPane, splitRow1});
    case HostPath::jogPanel:
        return itemPath({firstPane, firstPane, splitRow1, splitColumn1});
    case HostPath::positionPanel:
        return itemPath({firstPane, firstPane, firstPane});
    case HostPath::statusDialog:
        // The status dialog: first dialog-class child of the top dock bar.
        return findChild(itemPath({topDockBar}), nullptr, "#32770", nullptr);
    case HostPath::controlBar: {
        // A control bar without a toolbar child does not count.
        os::Hwnd bar = findChild(state.hostMainWindow, nullptr, "AfxControlBar42", nullptr);
        return findChild(bar, nullptr, "ToolbarWindow32", nullptr) != nullptr ? bar : nullptr;
    }
    }
    return nullptr;
}

} // namespace ncbridge
