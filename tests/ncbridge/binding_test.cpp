// Window paths and the jog-button bindings.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/window_paths.h"
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace ncbridge_test {
namespace {

using ncbridge::HostPath;
using BindingTest = LibraryTest;

// Each path is resolved downward from st.hostMainWindow through the fixture's host tree by child
// ids and classes, so the same host must give back exactly the windows the fixture recorded.
TEST_F(BindingTest, PathsFollowIdsAndClasses) {
    st.hostMainWindow = host.main;
    EXPECT_EQ(findHostWindow(HostPath::lowerPane), host.lowerPane);
    EXPECT_EQ(findHostWindow(HostPath::jogPanel), host.jogPanel);
    EXPECT_EQ(findHostWindow(HostPath::positionPanel), host.positionPanel);
    EXPECT_EQ(findHostWindow(HostPath::statusDialog), host.statusDialog);
    EXPECT_EQ(findHostWindow(HostPath::controlBar), host.controlBar);

    // A control bar without a toolbar does not count; nor does any path without a host.
    os::Hwnd bare = os::createWindowExA(0, "HostFrame", "NcStudio", 0, 0, 0, 1, 1, nullptr, 0,
                                        nullptr, nullptr);
    // This bare frame has only a control bar with no ToolbarWindow32 inside it, so the control bar
    // path fails, and the jog panel path fails too because none of the host's panes exist under
    // it.
    addChild(bare, "AfxControlBar42", "");
    st.hostMainWindow = bare;
    EXPECT_EQ(findHostWindow(HostPath::controlBar), nullptr);
    EXPECT_EQ(findHostWindow(HostPath::jogPanel), nullptr);
    // With no host main window set, every path must come back null. The top-level AfxControlBar42
    // created next shows that the lookup never falls back to searching top-level windows.
    st.hostMainWindow = nullptr;
    // A top-level control bar must not be taken for the host's own.
    os::createWindowExA(0, "AfxControlBar42", "", 0, 0, 0, 1, 1, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(findHostWindow(HostPath::controlBar), nullptr);
    EXPECT_EQ(findHostWindow(HostPath::statusDialog), nullptr);
}

// One matching scenario: a panel of Button children in the given order, and where each of the six
// slots should end up afterwards.
struct MatchCase {
    const char* name;
    std::vector<const char*> captions; // "Button" children in window order; "" is empty
    // For each slot Y-, Y+, X-, X+, Z-, Z+: index into captions, or -1 = kept.
    int expected[6];
};

// Example for the first case: caption index 5 is Y-, so slot Y- gets it; index 2 is Y+, index 1 is
// X-, and so on. In the fourth case, index 3's trailing-space caption replaces index 2's. In the
// last case, the seventh button (a second X-) leaves slot X- on index 0 because six slots are
// already filled.
const MatchCase matchCases[] = {
    {"any window order", {"Z+", "X-", "Y+", "X+", "Z-", "Y-"}, {5, 2, 1, 3, 4, 0}},
    {"X- is tested before X+", {"X-/X+"}, {-1, -1, 0, -1, -1, -1}},
    {"only X buttons keep the other slots", {"X+", "X-"}, {-1, -1, 1, 0, -1, -1}},
    {"empty and unsigned buttons are skipped, a later duplicate wins",
     {"", "OFF", "Y-", "Y- ", "Z+"},
     {3, -1, -1, -1, -1, 4}},
    {"a sign on a trail byte is no sign", {"\xB5X-", "X+"}, {-1, -1, -1, 1, -1, -1}},
    {"the walk stops after six matches",
     {"X-", "X+", "Y-", "Y+", "Z-", "Z+", "X-"},
     {2, 3, 0, 1, 4, 5}},
};

// Each case gets a fresh panel beside the earlier ones, and only that panel is passed in. The
// Static child captioned X- checks that only Button children are matched. Every slot is preloaded
// with an unrelated button so that a slot left alone can be told apart from one that was
// overwritten.
TEST_F(BindingTest, ButtonMatchingFillsSlotsBySign) {
    for (const MatchCase& c : matchCases) {
        os::Hwnd panel = addChild(host.main, "AfxWnd42", "");
        addChild(panel, "Static", "X-"); // not a button
        std::vector<os::Hwnd> buttons;
        for (const char* caption : c.captions) {
            buttons.push_back(addChild(panel, "Button", caption));
        }
        os::Hwnd earlier = addChild(host.main, "Button", "earlier binding");
        os::Hwnd slots[6] = {earlier, earlier, earlier, earlier, earlier, earlier};
        ncbridge::matchJogButtons(panel, slots);
        for (int slot = 0; slot < 6; ++slot) {
            const os::Hwnd expected = c.expected[slot] < 0
                                          ? earlier
                                          : buttons[static_cast<std::size_t>(c.expected[slot])];
            EXPECT_EQ(slots[slot], expected) << c.name << ", slot " << slot;
        }
    }
}

// The binding first sends Ctrl plus the chosen digit to the host's main window as a down/up pair,
// and only then takes the jog panel's buttons into st.jogButtons.
TEST_F(BindingTest, BindJogButtonsPostsCtrlDigitThenBinds) {
    os::Hwnd buttons[6];
    addJogButtons(host.jogPanel, buttons);
    st.hostMainWindow = host.main;
    const std::size_t before = ossim::eventCount();

    ncbridge::bindJogButtons(ncbridge::digitKey2);

    // Scan code of '2' (0x03) in bits 16-23, flags 0xC0000001, on both messages.
    const std::vector<Posted> expected = {
        {host.main, os::wmKeyDown, '2', 0xC0030001},
        {host.main, os::wmKeyUp, '2', 0xC0030001},
    };
    EXPECT_EQ(postedSince(before), expected) << logSince(before);
    for (const ossim::Event& event : ossim::eventsSince(before)) {
        if (event.kind == ossim::EventKind::post) {
            EXPECT_NE(event.modifiers.find("Ctrl"), std::string::npos) << ossim::describe(event);
        }
    }
    // The call takes 60 virtual ms here but only 20 ms in the next test, where nothing is posted,
    // so the extra 40 ms belongs to the posted key pair.
    EXPECT_EQ(ossim::now(), 60u);
    EXPECT_EQ(os::getKeyState(os::vkControl) & 0x8000, 0); // Ctrl put back
    // addJogButtons fills buttons[] as X-, X+, Y-, Y+, Z-, Z+, while the slots run Y-, Y+, X-, X+,
    // Z-, Z+. That is why slot 0 holds buttons[2].
    const os::Hwnd slotOrder[6] = {buttons[2], buttons[3], buttons[0],
                                   buttons[1], buttons[4], buttons[5]};
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(st.jogButtons[slot], slotOrder[slot]) << "slot " << slot;
    }
}

TEST_F(BindingTest, BindJogButtonsWithoutKeyboardStateStillBinds) {
    os::Hwnd buttons[6];
    addJogButtons(host.jogPanel, buttons);
    st.hostMainWindow = host.main;
    // With the keyboard state unreadable, the Ctrl+digit pair is skipped entirely, but the jog
    // buttons are still matched and bound.
    ossim::failCalls("getKeyboardState", 1);
    const std::size_t before = ossim::eventCount();

    ncbridge::bindJogButtons(ncbridge::digitKey1);

    EXPECT_TRUE(postedSince(before).empty()) << logSince(before);
    EXPECT_EQ(st.jogButtons[ncbridge::slotZPlus], buttons[5]);
    EXPECT_EQ(ossim::now(), 20u);
}

// The first call runs while no top-level dialog carries the fine-jog caption, so both the window
// and its slots must keep their earlier values.
TEST_F(BindingTest, FineJogBindingNeedsTheWindow) {
    os::Hwnd earlier = addChild(host.main, "Button", "X-");
    st.fineJogWindow = earlier;
    for (os::Hwnd& slot : st.fineJogButtons) {
        slot = earlier;
    }
    ncbridge::bindFineJogButtons();
    EXPECT_EQ(st.fineJogWindow, earlier);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotYPlus], earlier);

    os::Hwnd fine = os::createWindowExA(0, "#32770", "微调", os::wsPopup, 0, 0, 100, 100, nullptr,
                                        0, nullptr, nullptr);
    os::Hwnd yPlus = addChild(fine, "Button", "Y+");
    const std::size_t before = ossim::eventCount();
    ncbridge::bindFineJogButtons();
    EXPECT_EQ(st.fineJogWindow, fine);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotYPlus], yPlus);
    // Only slots whose sign matches a button in the found window are replaced; every other slot
    // keeps the earlier binding.
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotXMinus], earlier);
    EXPECT_TRUE(postedSince(before).empty());
    // Binding the fine-jog buttons posts nothing and takes no virtual time, unlike bindJogButtons.
    EXPECT_EQ(ossim::now(), 0u);
}

} // namespace
} // namespace ncbridge_test
