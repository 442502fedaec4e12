// SetPcState: the context the library works in, as the program reports the host's dialogs.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "os/messages.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace ncbridge_test {
namespace {

using HostContextTest = LibraryTest;

// One SetPcState call: the kind passed, the expected return, then the hostContext, dialogKind,
// savedHostContext and contextHoldCount expected after it.
struct Report {
    int kind;
    int result;
    int hostContext;
    int dialogKind;
    int saved;
    int holdCount;
};

// A scenario's starting context, dialog kind, hold count and run state, followed by the reports
// replayed in order against them.
struct ContextCase {
    const char* name;
    int hostContext;
    int dialogKind;
    int holdCount;
    int runState;
    std::vector<Report> reports;
};

// A trace of "a second box": from context 5, kind 128 returns 5, saves 5, shows dialog 128 and
// drops the context to 0. Kind 64 returns 0 and keeps the saved 5. Kind 5 restores context 5 and
// clears the save.
const ContextCase contextCases[] = {
    {"a box over the main view saves nothing",
     0,
     0,
     0,
     0,
     {{128, 0, 0, 128, 0, 0}, {0, 0, 0, 0, 0, 0}}},
    {"the homing dialog comes back after a box and ends with the main view",
     5,
     5,
     0,
     0,
     {{64, 5, 0, 64, 5, 0}, {0, 5, 0, 0, 0, 0}}},
    {"a second box keeps the first saved context",
     5,
     5,
     0,
     0,
     {{128, 5, 0, 128, 5, 0}, {64, 0, 0, 64, 5, 0}, {5, 5, 5, 5, 0, 0}}},
    {"the parameter window suspends like a Yes/No box",
     6,
     6,
     0,
     0,
     {{32, 6, 0, 128, 6, 0}, {6, 6, 6, 6, 0, 0}, {0, 6, 0, 0, 0, 0}}},
    {"a pendant run outlives four main-view reports, then ends while idle",
     2,
     2,
     4,
     0,
     {{0, 3, 2, 2, 0, 3},
      {0, 2, 2, 2, 0, 2},
      {0, 1, 2, 2, 0, 1},
      {0, 0, 2, 2, 0, 0},
      {0, 0, 0, 2, 0, 0},
      {0, 0, 0, 0, 0, 0}}},
    {"a pendant run lasts while the host shows it running",
     1,
     0,
     0,
     1,
     {{0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0}}},
    {"a paused run lasts too", 2, 2, 0, 2, {{0, 0, 2, 2, 0, 0}}},
    {"the tool-length dialog from the main view",
     0,
     0,
     0,
     0,
     {{2, 0, 2, 64, 0, 0}, {0, 0, 0, 2, 0, 0}}},
    {"the tool-length dialog keeps the pendant's run 2 and gives it back",
     2,
     2,
     4,
     1,
     {{2, 2, 2, 64, 2, 4}, {0, 3, 2, 2, 0, 3}}},
    {"a box over a pendant run, then the main view counts down",
     1,
     1,
     4,
     1,
     {{64, 1, 0, 64, 1, 4}, {0, 3, 1, 1, 0, 3}}},
    {"the fine-jog window ends with the main view",
     0,
     0,
     0,
     0,
     {{6, 0, 6, 6, 0, 0}, {6, 6, 6, 6, 0, 0}, {0, 6, 0, 0, 0, 0}}},
    {"an unknown kind is taken as it comes",
     0,
     0,
     0,
     0,
     {{17, 0, 17, 17, 0, 0}, {0, 17, 0, 0, 0, 0}}},
};

// State is reset per scenario, including savedHostContext, so saves cannot leak between scenarios;
// reports within one scenario share state.
TEST_F(HostContextTest, ReportsMoveTheContext) {
    for (const ContextCase& c : contextCases) {
        st.hostContext = c.hostContext;
        st.dialogKind = c.dialogKind;
        st.contextHoldCount = c.holdCount;
        st.savedHostContext = 0;
        ncbridge::setRunState(c.runState);
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            const Report& r = c.reports[i];
            EXPECT_EQ(SetPcState(host.main, r.kind), r.result) << c.name << ", report " << i;
            EXPECT_EQ(st.hostContext, r.hostContext) << c.name << ", report " << i;
            EXPECT_EQ(st.dialogKind, r.dialogKind) << c.name << ", report " << i;
            EXPECT_EQ(st.savedHostContext, r.saved) << c.name << ", report " << i;
            EXPECT_EQ(st.contextHoldCount, r.holdCount) << c.name << ", report " << i;
        }
    }
}

// Checks which reported windows SetPcState records as the homing and active dialog, and when the
// cached parameter value is dropped.
TEST_F(HostContextTest, ReportsKeepTheDialogWindows) {
    os::Hwnd homing = addChild(host.main, "Button", "homing");
    os::Hwnd box = addChild(host.main, "Button", "box");
    st.paramValueCached = 1;

    // Kind 5 records the reported window as both the homing window and the active dialog, and
    // leaves the parameter cache untouched.
    SetPcState(homing, 5);
    EXPECT_EQ(st.homingWindow, homing);
    EXPECT_EQ(st.activeDialog, homing);
    EXPECT_EQ(st.fineJogWindow, nullptr);
    EXPECT_EQ(st.paramValueCached, 1);

    // A box clears the homing window but becomes the active dialog itself.
    SetPcState(box, 64);
    EXPECT_EQ(st.homingWindow, nullptr);
    EXPECT_EQ(st.activeDialog, box);

    // The parameter window's settings may have changed: the cached lift height is dropped.
    SetPcState(box, 32);
    EXPECT_EQ(st.paramValueCached, 0);

    // Returning to the main view clears both recorded windows.
    SetPcState(host.main, 0);
    EXPECT_EQ(st.activeDialog, nullptr);
    EXPECT_EQ(st.homingWindow, nullptr);
}

TEST_F(HostContextTest, FineJogWindowIsBoundOnceOnEntry) {
    os::Hwnd fine = os::createWindowExA(0, "HostFrame", "微调", os::wsOverlappedWindow, 0, 0, 1, 1,
                                        nullptr, 0, nullptr, nullptr);
    os::Hwnd buttons[6];
    addJogButtons(fine, buttons);
    os::Hwnd reported = addChild(host.main, "Button", "as reported");

    // The window is found again by its caption; its buttons fill the slots Y-, Y+, X-, X+, Z-, Z+.
    EXPECT_EQ(SetPcState(reported, 6), 0);
    EXPECT_EQ(st.fineJogWindow, fine);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotXMinus], buttons[0]);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotZPlus], buttons[5]);

    // A second report of the same window binds nothing again.
    st.fineJogButtons[ncbridge::slotXMinus] = nullptr;
    // The context is already 6, so the reported handle is stored as is and no buttons are rebound.
    EXPECT_EQ(SetPcState(reported, 6), 6);
    EXPECT_EQ(st.fineJogWindow, reported);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotXMinus], nullptr);

    // Without a "微调" window the reported one is kept and the slots stay.
    os::destroyWindow(fine);
    SetPcState(host.main, 0);
    EXPECT_EQ(st.fineJogWindow, nullptr);
    // With no "微调" window, the reported handle is kept and the button slots keep their earlier
    // bindings.
    EXPECT_EQ(SetPcState(reported, 6), 0);
    EXPECT_EQ(st.fineJogWindow, reported);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotZPlus], buttons[5]);
}

} // namespace
} // namespace ncbridge_test
