/*
 * Turns the simulated session into console text for a runner. hostShows reads the host's windows
 * into one status line. printReceived filters the event log down to what the given threads
 * delivered to the host. stepName renders a pendant step code. The run, mode and step texts are
 * converted from GBK to UTF-8; the position texts are appended as read.
 */
#include "sim/runner_timeline.h"

#include "os/messages.h"
#include "os/window.h"

#include <algorithm>
#include <cstdio>

namespace simrun {

std::string hostShows() {
    using namespace simhost;
    const HostWindows& w = hostWindows();
    std::string step = "none";
    // Every step button is checked in turn, so the last checked one wins; with none checked the
    // line ends in "step none".
    for (os::Hwnd b : w.step) {
        if (os::sendMessageA(b, os::bmGetCheck, 0, 0) == os::bstChecked) {
            step = "\"" + ossim::gbkToUtf8(textOf(b)) + "\"";
        }
    }
    std::string line = ossim::gbkToUtf8(textOf(w.runText)) + " " +
                       ossim::gbkToUtf8(textOf(w.modeText)) + " | work";
    const char* axes = "XYZ";
    for (int axis = 0; axis < 3; ++axis) {
        line += std::string(" ") + axes[axis] + " " + textOf(w.positionButton[axis]);
    }
    line += " | machine";
    for (int axis = 0; axis < 3; ++axis) {
        line += std::string(" ") + axes[axis] + " " + textOf(w.positionDisplay[axis]);
    }
    return line + " | step " + step;
}

void printReceived(const std::vector<ossim::Event>& events,
                   const std::vector<os::ThreadId>& senders) {
    bool any = false;
    for (const ossim::Event& e : events) {
        bool fromSender = std::find(senders.begin(), senders.end(), e.thread) != senders.end();
        // Only these kinds count as having reached the host; sends and every other kind from the
        // same threads are left out.
        bool crossing = e.kind == ossim::EventKind::post || e.kind == ossim::EventKind::input ||
                        e.kind == ossim::EventKind::show || e.kind == ossim::EventKind::memory;
        if (fromSender && crossing) {
            std::printf("      -> %s\n", ossim::describe(e).c_str());
            any = true;
        }
    }
    if (!any) {
        std::printf("      -> (nothing)\n");
    }
}

std::string stepName(int code) {
    static const char* const names[16] = {
        "0.01 mm", "0.05 mm", "0.1 mm", "0.5 mm", "1 mm", "5 mm", "10 mm", "continuous",
        "other",   "9?",      "10?",    "11?",    "12?",  "13?",  "14?",   "none yet"};
    char text[64];
    // Only the low four bits index the 16-entry table, so every code stays in range, and bit 0x10
    // adds the Ctrl note: 0x12 gives "2 (0.1 mm, Ctrl jog)".
    std::snprintf(text, sizeof text, "%d (%s%s)", code & 0x0F, names[code & 0x0F],
                  (code & 0x10) != 0 ? ", Ctrl jog" : "");
    return text;
}

} // namespace simrun
