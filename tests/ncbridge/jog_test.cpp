// The jog keys end to end on a host tree: hold mode (the host's continuous jog) and click mode,
// the Ctrl latch, every way a held jog ends, and the fine-jog window's buttons.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ncbridge_test {
namespace {

constexpr unsigned press = 256;
constexpr unsigned release = 257;
constexpr std::uint32_t ctrlDownLParam = 0x011D0001;
constexpr std::uint32_t ctrlUpLParam = 0xC11D0001;

class JogTest : public LibraryTest {
protected:
    // Window order of the fixture's jog buttons.
    enum { xMinus, xPlus, yMinus, yPlus, zMinus, zPlus };

    void SetUp() override {
        LibraryTest::SetUp();
        bindHost();
        st.lastStepCode = 7; // the host shows continuous jog: hold mode
    }

    Posted down(int button) const { return {jog[button], os::wmLButtonDown, os::mkLButton, 0}; }
    Posted up(int button) const { return {jog[button], os::wmLButtonUp, os::mkLButton, 0}; }
    Posted click(os::Hwnd button) const { return {button, os::bmClick, 0, 0}; }
    Posted ctrlDown() const { return {host.main, os::wmKeyDown, os::vkControl, ctrlDownLParam}; }
    Posted ctrlUp() const { return {host.main, os::wmKeyUp, os::vkControl, ctrlUpLParam}; }

    // Button and Ctrl messages only: the Ctrl+2 of a binding is not part of the jog.
    std::vector<Posted> jogMessages(std::size_t since) const {
        std::vector<Posted> result;
        for (const Posted& p : postedSince(since)) {
            const bool ctrl = p.window == host.main && p.wParam == os::vkControl;
            const bool button = p.message == os::wmLButtonDown || p.message == os::wmLButtonUp ||
                                p.message == os::bmClick;
            if (ctrl || button) {
                result.push_back(p);
            }
        }
        return result;
    }

    // Nothing of the jog is left held in the host: every button that went down came up after,
    // and a posted Ctrl down was followed by its key-up.
    void expectNothingHeld(std::size_t since) const {
        std::map<os::Hwnd, bool> buttonDown;
        bool ctrl = false;
        for (const Posted& p : postedSince(since)) {
            if (p.message == os::wmLButtonDown || p.message == os::wmLButtonUp) {
                buttonDown[p.window] = p.message == os::wmLButtonDown;
            } else if (p.window == host.main && p.wParam == os::vkControl) {
                ctrl = p.message == os::wmKeyDown;
            }
        }
        for (auto [button, isDown] : buttonDown) {
            EXPECT_FALSE(isDown) << "left down: " << ossim::windowLabel(button);
        }
        EXPECT_FALSE(ctrl) << "Ctrl left down";
        EXPECT_EQ(st.heldJogKey, 0);
        EXPECT_EQ(st.ctrlDownPosted, 0);
        EXPECT_EQ(os::getKeyState(os::vkControl) & 0x8000, 0);
    }
};

TEST_F(JogTest, HoldWithCtrlLatchUntilTheReleaseEvent) {
    st.ctrlJogLatch = 1;
    EXPECT_EQ(KeyBoardProc(press, 38), 0);
    EXPECT_EQ(jogMessages(mark), (std::vector<Posted>{ctrlDown(), down(xMinus)}));
    EXPECT_EQ(st.heldJogKey, 38);
    EXPECT_EQ(st.lastJogDirection, 128);
    EXPECT_NE(os::getKeyState(os::vkControl) & 0x8000, 0);

    const std::size_t atRelease = ossim::eventCount();
    const std::uint64_t start = ossim::now();
    EXPECT_EQ(KeyBoardProc(release, 0), 0);
    EXPECT_EQ(jogMessages(atRelease), (std::vector<Posted>{up(xPlus), up(xMinus), ctrlUp()}));
    EXPECT_EQ(ossim::now() - start, 20u);
    expectNothingHeld(mark);
}

TEST_F(JogTest, ReversalAndAxisChange) {
    // Reversal on one axis: let go, then the other direction.
    KeyBoardProc(press, 38);
    KeyBoardProc(press, 37);
    EXPECT_EQ(jogMessages(mark),
              (std::vector<Posted>{down(xMinus), up(xPlus), up(xMinus), down(xPlus)}));
    EXPECT_EQ(st.heldJogKey, 37);
    EXPECT_EQ(st.lastJogDirection, 1);

    // A later axis: X goes up and Y+ goes down in the same call.
    std::size_t before = ossim::eventCount();
    KeyBoardProc(press, 47);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{up(xPlus), up(xMinus), down(yPlus)}));
    EXPECT_EQ(st.heldJogKey, 47);

    // An earlier axis: Y goes up, X starts only with the next press.
    before = ossim::eventCount();
    KeyBoardProc(press, 38);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{up(yPlus), up(yMinus)}));
    EXPECT_EQ(st.heldJogKey, 0);
    EXPECT_EQ(st.lastJogDirection, 128);
    before = ossim::eventCount();
    KeyBoardProc(press, 38);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{down(xMinus)}));

    KeyBoardProc(release, 0);
    expectNothingHeld(mark);
}

TEST_F(JogTest, AnotherKeyActsFirstThenLetsTheJogGo) {
    KeyBoardProc(press, 50);
    st.pendantStatus = 1;
    const std::size_t before = ossim::eventCount();
    KeyBoardProc(press, 1);
    const std::vector<Posted> expected = {
        {host.main, os::wmKeyDown, os::vkF11, 0},
        {host.main, os::wmKeyUp, os::vkF11, 0},
        up(zPlus),
        up(zMinus),
    };
    EXPECT_EQ(postedSince(before), expected) << logSince(before);
    expectNothingHeld(mark);
}

// Where in the press the held jog is let go: after the key's own action and the OFF/ON button,
// before the confirm key; not at all when the call ends early.
TEST_F(JogTest, PressPathOrderAroundAHeldJog) {
    os::Hwnd off = addChild(host.positionPanel, "Button", "OFF");
    // A Yes/No box; with none open, the navigation key is posted to the main window.
    const os::Hwnd box = os::createWindowExA(0, "#32770", "NcStudio", os::wsPopup, 0, 0, 100, 100,
                                             nullptr, 0, nullptr, nullptr);
    const std::vector<Posted> xUp = {up(xPlus), up(xMinus)};
    auto plus = [](std::vector<Posted> a, const std::vector<Posted>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        unsigned code;
        int run;
        int dialogKind;
        std::vector<Posted> posts;
        int result;
        int heldAfter;
    };
    const Case cases[] = {
        {"OFF/ON button first", 16, 0, 0,
         plus({{off, os::wmLButtonDown, 1, 16}, {off, os::wmLButtonUp, 1, 16}}, xUp), 0, 0},
        {"confirm after", 22, 0, 128,
         plus(xUp, {{box, os::wmCommand, 6, 0}, {box, os::wmCommand, 1, 0}}), 0, 0},
        {"busy refusal ends the call", 5, 1, 0, {}, 1, 38},
        {"navigation code ends the call",
         (45u << 16) | 37u,
         0,
         0,
         {{host.main, os::wmKeyDown, os::vkEscape, 0}, {host.main, os::wmKeyUp, os::vkEscape, 0}},
         1,
         38},
    };
    for (const Case& c : cases) {
        ncbridge::setRunState(0);
        st.hostContext = 0;
        st.dialogKind = 0;
        KeyBoardProc(press, 38);
        ASSERT_EQ(st.heldJogKey, 38) << c.name;
        ncbridge::setRunState(c.run);
        st.dialogKind = c.dialogKind;
        st.activeDialog = c.dialogKind != 0 ? box : nullptr;
        const std::size_t before = ossim::eventCount();
        EXPECT_EQ(KeyBoardProc(press, c.code), c.result) << c.name;
        EXPECT_EQ(postedSince(before), c.posts) << c.name << "\n" << logSince(before);
        EXPECT_EQ(st.heldJogKey, c.heldAfter) << c.name;
        KeyBoardProc(release, 0);
    }
    expectNothingHeld(mark);
}

TEST_F(JogTest, EighthQuietPollLetsGo) {
    st.ctrlJogLatch = 1;
    KeyBoardProc(press, 48);
    for (int poll = 1; poll <= 5; ++poll) {
        GetMaState();
    }
    KeyBoardProc(press, 48); // the same key again: the jog stays, the count restarts
    const std::size_t quiet = ossim::eventCount();
    for (int poll = 1; poll <= 7; ++poll) {
        GetMaState();
    }
    EXPECT_TRUE(jogMessages(quiet).empty()) << logSince(quiet);
    EXPECT_EQ(st.heldJogKey, 48);
    GetMaState();
    EXPECT_EQ(jogMessages(quiet), (std::vector<Posted>{up(yPlus), up(yMinus), ctrlUp()}));
    expectNothingHeld(mark);

    // A key that is no jog pair is just forgotten: nothing posted, no pause.
    st.heldJogKey = 99;
    const std::size_t before = ossim::eventCount();
    const std::uint64_t start = ossim::now();
    for (int poll = 1; poll <= 8; ++poll) {
        GetMaState();
    }
    EXPECT_EQ(st.heldJogKey, 0);
    EXPECT_TRUE(postedSince(before).empty());
    EXPECT_EQ(ossim::now(), start);
}

TEST_F(JogTest, HeldButtonComesUpEvenWhenItsPartnerIsMissing) {
    // A panel without X+: its slot stays empty, X- is held. Letting go must still reach X-, or
    // the machine would keep moving.
    os::destroyWindow(jog[xPlus]);
    st.jogButtons[ncbridge::slotXPlus] = nullptr;
    KeyBoardProc(press, 38);
    EXPECT_EQ(st.heldJogKey, 38);
    std::size_t before = ossim::eventCount();
    KeyBoardProc(release, 0);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{up(xMinus)}));
    expectNothingHeld(mark);

    // Reversal toward the missing button: X- comes up, nothing starts.
    KeyBoardProc(press, 38);
    before = ossim::eventCount();
    KeyBoardProc(press, 37);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{up(xMinus)}));
    expectNothingHeld(mark);

    // The idle polls too.
    KeyBoardProc(press, 38);
    for (int poll = 0; poll < 8; ++poll) {
        GetMaState();
    }
    expectNothingHeld(mark);
}

TEST_F(JogTest, ZStartsAfterCtrlSettles) {
    st.ctrlJogLatch = 1;
    st.jogPanelBound = 1; // bound: no Ctrl+2 first
    std::uint64_t start = ossim::now();
    KeyBoardProc(press, 51);
    EXPECT_EQ(jogMessages(mark), (std::vector<Posted>{ctrlDown(), down(zPlus)}));
    EXPECT_EQ(ossim::now() - start, 40u);
    KeyBoardProc(release, 0);
    start = ossim::now();
    KeyBoardProc(press, 50);
    EXPECT_EQ(ossim::now() - start, 20u);
    KeyBoardProc(release, 0);
    expectNothingHeld(mark);
}

TEST_F(JogTest, ClickModeClicksOncePerPress) {
    st.lastStepCode = 2; // 0.1 mm steps
    const std::uint64_t start = ossim::now();
    EXPECT_EQ(KeyBoardProc(press, 51), 0);
    EXPECT_EQ(jogMessages(mark), (std::vector<Posted>{click(jog[zPlus])}));
    EXPECT_EQ(st.lastKeyCode, 51);
    EXPECT_EQ(st.heldJogKey, 0);
    EXPECT_GE(ossim::now() - start, 20u);
    // A repeated report without a release is dropped; after a release the key clicks again.
    const std::size_t before = ossim::eventCount();
    EXPECT_EQ(KeyBoardProc(press, 51), 1);
    EXPECT_TRUE(postedSince(before).empty());
    KeyBoardProc(release, 0);
    KeyBoardProc(press, 51);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{click(jog[zPlus])}));
}

TEST_F(JogTest, FineJogWindowBindsOnAMissingSlotThenClicks) {
    os::Hwnd fine = os::createWindowExA(0, "#32770", "微调", os::wsPopup, 0, 0, 100, 100, nullptr,
                                        0, nullptr, nullptr);
    os::Hwnd fineButtons[6];
    addJogButtons(fine, fineButtons);
    st.fineJogWindow = fine;
    st.hostContext = 6;
    st.dialogKind = 6;

    KeyBoardProc(press, 48);
    EXPECT_TRUE(jogMessages(mark).empty()) << logSince(mark);
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotYMinus], fineButtons[yMinus]);
    KeyBoardProc(release, 0);
    const std::size_t before = ossim::eventCount();
    KeyBoardProc(press, 48);
    EXPECT_EQ(jogMessages(before), (std::vector<Posted>{click(fineButtons[yMinus])}));
    // Clicks even though the host shows continuous jog: the fine-jog window has no hold mode.
    EXPECT_EQ(st.heldJogKey, 0);
}

TEST_F(JogTest, CtrlLatchFollowsKey36InContinuousModeOnly) {
    struct Case {
        int stepCode;
        int context;
        std::uint8_t before;
        int key;
        std::uint8_t after;
    };
    const Case cases[] = {
        {7, 0, 0, 36, 1}, {7, 0, 1, 36, 0}, {7, 5, 1, 36, 0},
        {2, 0, 1, 36, 0}, {2, 0, 1, 25, 0}, {7, 0, 1, 25, 1},
    };
    for (const Case& c : cases) {
        st.lastStepCode = c.stepCode;
        st.hostContext = c.context;
        st.dialogKind = c.context;
        st.ctrlJogLatch = c.before;
        st.lastKeyCode = 0;
        KeyBoardProc(press, static_cast<unsigned>(c.key));
        EXPECT_EQ(st.ctrlJogLatch, c.after)
            << "step " << c.stepCode << " context " << c.context << " key " << c.key;
    }
}

} // namespace
} // namespace ncbridge_test
