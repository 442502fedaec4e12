// Fixture of the library's unit tests: a freshly loaded library in a fresh simulated world, a
// bare frame of the simulated NcStudio (sim/) that each test adds its children to, and the host's
// view of what the library posted.
#pragma once

#include "ncbridge/frame/library_state.h"
#include "os/sim/event_log.h"
#include "os/types.h"
#include "sim/host_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ncbridge_test {

// One message posted to a host window, as the host receives it.
struct Posted {
    os::Hwnd window;
    unsigned message;
    os::WParam wParam;
    std::uint32_t lParam; // the 32-bit value the host program sees
    bool operator==(const Posted&) const = default;
};
void PrintTo(const Posted& posted, std::ostream* out);

std::vector<Posted> postedSince(std::size_t mark);
// The windows that got BM_CLICK since the mark, in order.
std::vector<os::Hwnd> clickedSince(std::size_t mark);
// The full log slice, readable, for failure messages.
std::string logSince(std::size_t mark);

// The host's main window and the windows on the library's paths to its panels: the simulated
// NcStudio's bare frame.
using HostTree = simhost::FrameWindows;

// Builds the bare tree: every container on the paths, no buttons or texts yet.
HostTree buildHostTree();
os::Hwnd addChild(os::Hwnd parent, const char* className, const char* caption, int id = 0,
                  unsigned long style = 0);
// A radio button of the jog panel, checked or not.
os::Hwnd addRadio(os::Hwnd parent, const char* caption, bool checked);
// The six jog buttons in window order X-, X+, Y-, Y+, Z-, Z+.
void addJogButtons(os::Hwnd panel, os::Hwnd (&out)[6]);
void setText(os::Hwnd window, const char* text);

class LibraryTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The library bound to the tree with mapping on, as after the program's binding; the log
    // mark is taken after the binding.
    void bindHost();

    ncbridge::LibraryState& st = ncbridge::state;
    HostTree host;
    os::Hwnd jog[6] = {}; // window order X-, X+, Y-, Y+, Z-, Z+
    std::size_t mark = 0;
};

} // namespace ncbridge_test
