// The unguarded exports, the version table and the load values.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ncbridge_test {
namespace {

using FrameTest = LibraryTest;

// Checks the state the fixture leaves after the library loads: the mutex exists, and status, step
// code, layout and command id 4 hold their load values. Layout 1 and id 32829 match the version-0
// row below. Caption entry 7 is set and entry 9 is null. No host window is bound until installhook
// runs.
TEST_F(FrameTest, LoadValues) {
    EXPECT_NE(st.libraryMutex, nullptr);
    EXPECT_EQ(st.pendantStatus, 1);
    EXPECT_EQ(st.lastStepCode, 15);
    EXPECT_EQ(st.hostLayout, 1);
    EXPECT_EQ(st.versionCommandIds[4], 32829);
    EXPECT_STREQ(st.stepButtonCaptions[7], "连续(&J)");
    EXPECT_EQ(st.stepButtonCaptions[9], nullptr);
    EXPECT_EQ(st.hostMainWindow, nullptr);
}

// One expected outcome of SetVer: the version passed in, the six command ids it must leave in
// st.versionCommandIds, and the layout it must select.
struct VersionRow {
    int version;
    std::int32_t ids[6];
    int layout;
};

// Versions 0 and 1 load their own ids, while 2 and -1 give all-zero ids and layout 2. The last row
// repeats version 0 after -1, so it checks that the ids are reloaded rather than left at zero.
const VersionRow versionRows[] = {
    {2, {0, 0, 0, 0, 0, 0}, 2},
    {0, {32814, 32822, 32826, 32820, 32829, 32821}, 1},
    {1, {32832, 32839, 32844, 32837, 32847, 32838}, 2},
    {-1, {0, 0, 0, 0, 0, 0}, 2},
    {0, {32814, 32822, 32826, 32820, 32829, 32821}, 1},
};

TEST_F(FrameTest, SetVerLoadsTheVersionRow) {
    // Rows run in sequence on the same state, so each row also shows that nothing from the
    // previous version survives.
    for (const VersionRow& row : versionRows) {
        EXPECT_EQ(SetVer(row.version), row.version);
        EXPECT_EQ(st.hostVersion, row.version);
        // sizeof row.ids covers all six int32 entries (24 bytes), so one memcmp checks the whole
        // table.
        EXPECT_EQ(std::memcmp(st.versionCommandIds, row.ids, sizeof row.ids), 0)
            << "version " << row.version;
        EXPECT_EQ(st.hostLayout, row.layout) << "version " << row.version;
    }
}

// A hook code, a mouse message, and whether MouseProc must reset jogPanelBound for that pair.
struct MouseCase {
    int code;
    unsigned message;
    bool clearsBinding;
};

// Left and right button down/up with a non-negative code (0 or 3) clear the binding. A negative
// code, a mouse move or the middle button leave it.
const MouseCase mouseCases[] = {
    {0, os::wmLButtonDown, true},  {0, os::wmLButtonUp, true},     {3, os::wmRButtonDown, true},
    {0, os::wmRButtonUp, true},    {-1, os::wmLButtonDown, false}, {0, os::wmMouseMove, false},
    {0, os::wmMButtonDown, false},
};

TEST_F(FrameTest, MouseProcForgetsTheJogPanelOnClicksOnly) {
    for (const MouseCase& c : mouseCases) {
        // Set to 1 before each case so that a clear left by one case cannot hide a missed clear in
        // the next.
        st.jogPanelBound = 1;
        EXPECT_EQ(MouseProc(c.code, c.message, 0), 0);
        EXPECT_EQ(st.jogPanelBound, c.clearsBinding ? 0 : 1)
            << "code " << c.code << " message " << c.message;
    }
}

// EnableMap also zeroes the last key code and the jog binding; EnableEdit stores and echoes its
// argument.
TEST_F(FrameTest, StoringExports) {
    st.lastKeyCode = 9;
    st.jogPanelBound = 1;
    EnableMap(1);
    EXPECT_EQ(st.mappingEnabled, 1);
    EXPECT_EQ(st.lastKeyCode, 0);
    EXPECT_EQ(st.jogPanelBound, 0);
    EXPECT_EQ(EnableEdit(5), 5);
    EXPECT_EQ(st.editEnabled, 5);
    EXPECT_EQ(UnHook(), 1);
}

// installhook accepts any window, even one with no jog-panel children. It still resets the key
// code, the jog binding and the cached parameter value.
TEST_F(FrameTest, InstallhookBindsEvenWithoutAJogPanel) {
    os::Hwnd lone = os::createWindowExA(0, "HostFrame", "NcStudio", 0, 0, 0, 1, 1, nullptr, 0,
                                        nullptr, nullptr);
    st.lastKeyCode = 7;
    st.jogPanelBound = 1;
    st.paramValueCached = 1;
    EXPECT_EQ(installhook(lone), 1);
    EXPECT_EQ(st.hostMainWindow, lone);
    EXPECT_EQ(st.lastKeyCode, 0);
    EXPECT_EQ(st.jogPanelBound, 0);
    EXPECT_EQ(st.paramValueCached, 0);

    os::Hwnd jogButtons[6];
    // Once the fixture's jog panel has buttons, binding the main window fills st.jogButtons, and
    // the first button added lands in slotXMinus.
    addJogButtons(host.jogPanel, jogButtons);
    EXPECT_EQ(installhook(host.main), 1);
    EXPECT_EQ(st.jogButtons[ncbridge::slotXMinus], jogButtons[0]);
}

// With no host bound, both readers answer from storage: the step comes back as 3 despite the
// latch. The virtual clock and the event log do not move, so nothing waits or talks to a window.
TEST_F(FrameTest, UnboundReadersAnswerStoredValuesAtOnce) {
    st.pendantStatus = 0x16;
    st.lastStepCode = 3;
    st.ctrlJogLatch = 1;
    const std::size_t before = ossim::eventCount();
    EXPECT_EQ(GetMaState(), 0x16);
    EXPECT_EQ(GetMaStep(), 3);
    EXPECT_EQ(ossim::now(), 0u);
    EXPECT_EQ(ossim::eventCount(), before);
}

TEST_F(FrameTest, UnloadLetsAHeldJogGo) {
    // The program stops its reader and poll threads before it frees the library: nothing else
    // would let the button up, and the host's axis would keep moving.
    bindHost();
    st.heldJogKey = 37;
    st.ctrlJogLatch = 1;
    st.ctrlDownPosted = 1;
    ncbridge::libraryDetach();
    // The right jog button (jog[1]) is released before jog[0], and only then is the Control key-up
    // posted to the main window.
    const std::vector<Posted> expected = {
        {jog[1], os::wmLButtonUp, os::mkLButton, 0},
        {jog[0], os::wmLButtonUp, os::mkLButton, 0},
        {host.main, os::wmKeyUp, os::vkControl, 0xC11D0001},
    };
    EXPECT_EQ(postedSince(mark), expected) << logSince(mark);
    EXPECT_EQ(st.heldJogKey, 0);
    EXPECT_EQ(st.libraryMutex, nullptr);

    // Nothing held, or the host already gone: nothing is posted and the unload does not pause.
    for (bool hostGone : {false, true}) {
        // First pass: nothing is held. Second pass: a key is held but the main window is
        // destroyed. Both must post nothing and leave the clock unchanged.
        st.heldJogKey = hostGone ? 37 : 0;
        if (hostGone) {
            os::destroyWindow(host.main);
        }
        const std::size_t before = ossim::eventCount();
        const std::uint64_t start = ossim::now();
        ncbridge::libraryDetach();
        EXPECT_TRUE(postedSince(before).empty()) << logSince(before);
        EXPECT_EQ(ossim::now(), start);
    }
}

TEST_F(FrameTest, ProcessEndLeavesTheHostAlone) {
    // At the end of the process the program's threads are gone and the loader's lock is held:
    // no post, no pause, yet the handle is closed.
    bindHost();
    st.heldJogKey = 37;
    st.ctrlJogLatch = 1;
    st.ctrlDownPosted = 1;
    const std::uint64_t start = ossim::now();
    // Passing true takes the process-end path. The same held state as above produces no posts and
    // no delay, yet the mutex is still nulled.
    ncbridge::libraryDetach(true);
    EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);
    EXPECT_EQ(ossim::now(), start);
    EXPECT_EQ(st.libraryMutex, nullptr);
}

} // namespace
} // namespace ncbridge_test
