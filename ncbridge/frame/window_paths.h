// Paths through the host's window tree from hostMainWindow to the panels the library works on.
#pragma once

#include "os/types.h"

namespace ncbridge {

enum class HostPath {
    lowerPane,     // the split pane at row 1: the jog panel and, in layout 1, settings pages
    jogPanel,      // jog buttons and the step and mode radio buttons
    positionPanel, // position buttons, sliders, position displays
    statusDialog,  // the mode and run-state texts
    controlBar,    // target of the version's WM_COMMAND ids; only with a toolbar inside
};

// Null when any window on the way is missing (or no host is bound).
os::Hwnd findHostWindow(HostPath path);

// FindWindowExA limited to children: a null parent finds nothing, where the platform would
// search the top-level windows instead.
os::Hwnd findChild(os::Hwnd parent, os::Hwnd after, const char* className, const char* windowName);

} // namespace ncbridge
