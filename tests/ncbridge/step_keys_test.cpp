// Step keys (direct 26, 27, 29; cursor 30, 31; the fine-jog window's slider) and the position
// panel's slider keys 32-35, driven through KeyBoardProc.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ncbridge_test {
namespace {

// Message kinds for KeyBoardProc's first argument: a key press and its release. Every release in
// these tests carries code 0.
constexpr unsigned press = 256;
constexpr unsigned release = 257;

// Captions of the seven step buttons, smallest first. A stepIndex of 0 to 6 names the button at
// the same index, and index 7 names the mode button that addStepRow adds after them.
const char* const stepCaptions[7] = {"0.01mm", "0.05mm", "0.1 mm", "0.5 mm",
                                     "1   mm", "5   mm", "10  mm"};

// Each case drives KeyBoardProc and checks three things: the shared state `st`, and the clicks and
// posted messages logged since `mark`.
class StepKeysTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The host is bound before any test adds children to host.jogPanel or host.positionPanel.
        bindHost();
        ncbridge::setRunState(0); // the host idle (the load value says running)
    }

    // The jog panel's step row: the seven steps, then the mode button under `modeCaption`.
    void addStepRow(const char* modeCaption) {
        // Only the first step starts checked, so a later click is the only way another step
        // becomes the selected radio.
        for (int i = 0; i < 7; ++i) {
            steps[i] = addRadio(host.jogPanel, stepCaptions[i], i == 0);
        }
        // The mode button takes index 7, the target of a cursor wrap and of key 26. The radio
        // added after it is not kept in `steps`, so a click on it could never match an expected
        // step.
        steps[7] = addRadio(host.jogPanel, modeCaption, false);
        addRadio(host.jogPanel, "手轮(&H)", false);
    }

    // A fresh jog panel for each case of a table: the jog buttons and the step row.
    void rebuildJogPanel(const char* modeCaption) {
        // Every "Button" child is removed, the jog buttons included, until findWindowExA finds
        // none. Otherwise a table case would still hold the previous case's step row.
        while (os::Hwnd child = os::findWindowExA(host.jogPanel, nullptr, "Button", nullptr)) {
            os::destroyWindow(child);
        }
        addJogButtons(host.jogPanel, jog);
        addStepRow(modeCaption);
    }

    // One press and its release; the press's result.
    int tapPendantKey(int key) {
        // The release always follows, which clears the key for the next tap; that is why
        // lastKeyCode reads 255 after a tap.
        const int result = KeyBoardProc(press, static_cast<unsigned>(key));
        KeyBoardProc(release, 0);
        return result;
    }

    // The windows that got BM_CLICK since the mark.
    std::vector<os::Hwnd> clicked() const { return clickedSince(mark); }

    // A WM_KEYDOWN of '2' posted to the main window since the mark is what these tests take as the
    // Ctrl+2 that binds the jog panel.
    bool ctrl2Posted() const {
        for (const Posted& p : postedSince(mark)) {
            if (p.window == host.main && p.message == os::wmKeyDown && p.wParam == '2') {
                return true;
            }
        }
        return false;
    }

    // Filled by addStepRow: indexes 0 to 6 hold the step buttons, and 7 holds the mode button.
    os::Hwnd steps[8] = {};
};

// Key 30 adds one to stepIndex and key 31 subtracts one, both modulo 8.
struct CursorCase {
    const char* name;
    const char* modeCaption;
    int from;
    int key;
    int to;
};

// Worked wraps: 7 + 1 gives 0 and 0 - 1 gives 7. The mode button is the wrap target whichever
// caption it carries.
const CursorCase cursorCases[] = {
    {"up wraps from continuous to the smallest step", "连续(&J)", 7, 30, 0},
    {"down wraps from the smallest step to continuous", "连续(&J)", 0, 31, 7},
    {"down wraps onto the jog-mode caption", "点动(&J)", 0, 31, 7},
    {"up one step", "连续(&J)", 3, 30, 4},
    {"down one step", "点动(&J)", 5, 31, 4},
};

TEST_F(StepKeysTest, CursorMovesCyclicallyAndClicksTheStep) {
    for (const CursorCase& c : cursorCases) {
        SCOPED_TRACE(c.name);
        rebuildJogPanel(c.modeCaption);
        // Each case starts with the panel already bound and no click pending, so the tap clicks at
        // once without posting Ctrl+2.
        st.stepIndex = c.from;
        st.jogPanelBound = 1;
        st.stepClickPending = 0;
        // Events from the rebuild come before the mark, so clicked() does not see them.
        mark = ossim::eventCount();

        EXPECT_EQ(tapPendantKey(c.key), 0);
        EXPECT_EQ(st.stepIndex, c.to);
        // Exactly one click, on the button at the new index.
        EXPECT_EQ(clicked(), std::vector<os::Hwnd>{steps[c.to]});
        EXPECT_EQ(st.stepClickPending, 1);
        EXPECT_EQ(st.lastKeyCode, 255); // set to the key, then cleared by the release
    }
}

TEST_F(StepKeysTest, CursorOnAPanelThatLacksTheStep) {
    addStepRow("连续(&J)");
    // The two ways a step can be unusable, disabled (5) and destroyed (2), are checked separately
    // below.
    os::enableWindow(steps[5], 0);
    os::destroyWindow(steps[2]);
    st.jogPanelBound = 1;

    // A disabled step is not clicked, but the cursor moves and waits for the host all the same.
    st.stepIndex = 4;
    KeyBoardProc(press, 30);
    EXPECT_EQ(st.stepIndex, 5);
    EXPECT_TRUE(clicked().empty());
    EXPECT_EQ(st.stepClickPending, 1);
    // No release has been sent yet, so lastKeyCode still holds the held key.
    EXPECT_EQ(st.lastKeyCode, 30);
    // A second report of the same press is dropped.
    EXPECT_EQ(KeyBoardProc(press, 30), 1);
    EXPECT_EQ(st.stepIndex, 5);
    KeyBoardProc(release, 0);

    // While our click is pending no Ctrl+2 rebinds the panel.
    st.jogPanelBound = 0;
    mark = ossim::eventCount();
    tapPendantKey(31);
    EXPECT_EQ(st.stepIndex, 4);
    EXPECT_FALSE(ctrl2Posted());
    EXPECT_EQ(clicked(), std::vector<os::Hwnd>{steps[4]});

    // A step the panel does not have: the binding is dropped, so the next key binds again.
    st.stepIndex = 3;
    st.jogPanelBound = 1;
    tapPendantKey(31);
    EXPECT_EQ(st.stepIndex, 2);
    EXPECT_EQ(st.jogPanelBound, 0);
    EXPECT_EQ(st.stepClickPending, 0);
    mark = ossim::eventCount();
    // With the binding gone, this tap posts Ctrl+2, marks the panel bound again and still moves on
    // to index 1.
    tapPendantKey(31);
    EXPECT_TRUE(ctrl2Posted());
    EXPECT_EQ(st.jogPanelBound, 1);
    EXPECT_EQ(st.stepIndex, 1);
}

TEST_F(StepKeysTest, CursorKeysRefusedWhileBusyAndMoveTheFineJogSlider) {
    addStepRow("连续(&J)");
    st.stepIndex = 2;
    // Run state 1 makes the host busy: the cursor key returns 1, leaves stepIndex alone and posts
    // nothing.
    ncbridge::setRunState(1);
    EXPECT_EQ(tapPendantKey(30), 1);
    EXPECT_EQ(st.stepIndex, 2);
    EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);

    // In the fine-jog window the keys move its slider, whatever the run state.
    os::Hwnd fine = os::createWindowExA(0, "HostFrame", "微调", os::wsOverlappedWindow, 0, 0, 1, 1,
                                        nullptr, 0, nullptr, nullptr);
    addChild(fine, "Button", "X-");
    os::Hwnd slider = addChild(fine, "msctls_trackbar32", "");
    // These three fields together put KeyBoardProc in the fine-jog window case. The run state is
    // still 1 from above, so the slider moves even while the host is busy.
    st.fineJogWindow = fine;
    st.hostContext = 6;
    st.dialogKind = 6;
    for (int key : {30, 31}) {
        mark = ossim::eventCount();
        const auto start = ossim::now();
        EXPECT_EQ(tapPendantKey(key), 0);
        // Key 30 becomes the right arrow and 31 the left. Each is posted to the window's trackbar
        // as a key down and a key up.
        const unsigned arrow = key == 30 ? os::vkRight : os::vkLeft;
        const std::vector<Posted> expected = {{slider, os::wmKeyDown, arrow, 0},
                                              {slider, os::wmKeyUp, arrow, 0}};
        EXPECT_EQ(postedSince(mark), expected) << logSince(mark);
        // One arrow down/up pair costs 20 virtual ms.
        EXPECT_EQ(ossim::now() - start, 20U);
        EXPECT_EQ(st.stepIndex, 2);
    }
}

struct DirectCase {
    const char* name;
    const char* modeCaption;
    int key;
    int lastStepCode;
    int hostContext;
    int runState;
    int result;
    int clickedStep; // -1: nothing clicked
    int stepIndex;
    int pending;
};

// Key 27 targets index 2, 29 targets 4 and 26 targets 7. A target equal to lastStepCode is not
// clicked: key 27 with lastStepCode 2 does nothing, and with 15 it clicks step 2. In the busy case
// the call returns 0; in context 6 it returns 1 but does nothing.
const DirectCase directCases[] = {
    {"27 selects 0.1 mm", "连续(&J)", 27, 15, 0, 0, 1, 2, 2, 1},
    {"29 selects 1 mm", "连续(&J)", 29, 0, 0, 0, 1, 4, 4, 1},
    {"26 selects continuous", "连续(&J)", 26, 4, 0, 0, 1, 7, 7, 1},
    {"26 falls back to the jog-mode caption", "点动(&J)", 26, 4, 0, 0, 1, 7, 7, 1},
    {"the host already shows the step", "连续(&J)", 27, 2, 0, 0, 1, -1, 0, 0},
    {"not while running: the key has no other action", "连续(&J)", 26, 4, 0, 1, 0, -1, 0, 0},
    {"nothing in the fine-jog window", "连续(&J)", 29, 0, 6, 0, 1, -1, 0, 0},
};

TEST_F(StepKeysTest, DirectKeysSelectTheirStep) {
    for (const DirectCase& c : directCases) {
        SCOPED_TRACE(c.name);
        rebuildJogPanel(c.modeCaption);
        st.lastStepCode = c.lastStepCode;
        st.hostContext = c.hostContext;
        st.dialogKind = c.hostContext;
        ncbridge::setRunState(c.runState);
        st.stepIndex = 0;
        st.stepClickPending = 0;
        st.jogPanelBound = 1;
        mark = ossim::eventCount();

        EXPECT_EQ(KeyBoardProc(press, static_cast<unsigned>(c.key)), c.result);
        KeyBoardProc(release, 0);
        // A clickedStep of -1 expects an empty click list.
        const std::vector<os::Hwnd> expected = c.clickedStep < 0
                                                   ? std::vector<os::Hwnd>{}
                                                   : std::vector<os::Hwnd>{steps[c.clickedStep]};
        EXPECT_EQ(clicked(), expected);
        EXPECT_EQ(st.stepIndex, c.stepIndex);
        EXPECT_EQ(st.stepClickPending, c.pending);
        // Only the busy case demands that nothing at all was posted.
        if (c.runState != 0) {
            EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);
        }
    }
}

// On an unbound panel the direct key first posts Ctrl+2 and binds. It then takes disabled step 4
// as selected without clicking it: stepIndex 4 and pending 1.
TEST_F(StepKeysTest, DirectKeyBindsThePanelAndSkipsADisabledStep) {
    addStepRow("连续(&J)");
    os::enableWindow(steps[4], 0);
    st.jogPanelBound = 0;
    EXPECT_EQ(KeyBoardProc(press, 29), 1);
    EXPECT_TRUE(ctrl2Posted());
    EXPECT_EQ(st.jogPanelBound, 1);
    EXPECT_TRUE(clicked().empty());
    EXPECT_EQ(st.stepIndex, 4);
    EXPECT_EQ(st.stepClickPending, 1);
}

// One case per key. maxima sets the range maximum of up to three position-panel trackbars. moved,
// arrow and count give which slider receives how many arrow pairs.
struct SliderCase {
    const char* name;
    int key;
    long maxima[3]; // 0: no such slider
    bool secondDisabled;
    int moved; // index of the slider that moves, -1 none
    unsigned arrow;
    int count;
};

// Keys 34 and 35 move the first slider, right and left, once per full hundred of its maximum: 250
// gives 2 and 99 gives nothing. Keys 32 and 33 move the second slider at least once, even with 99,
// or the third when the second is disabled.
const SliderCase sliderCases[] = {
    {"34 with a maximum of 250", 34, {250, 300, 0}, false, 0, os::vkRight, 2},
    {"35 with a maximum of 100", 35, {100, 300, 0}, false, 0, os::vkLeft, 1},
    {"34 with a maximum of 99", 34, {99, 300, 0}, false, -1, 0, 0},
    {"32 with a maximum of 99 still moves once", 32, {300, 99, 0}, false, 1, os::vkRight, 1},
    {"33 with a maximum of 100", 33, {300, 100, 0}, false, 1, os::vkLeft, 1},
    {"32 with a maximum of 250", 32, {300, 250, 0}, false, 1, os::vkRight, 2},
    {"33 with the second disabled moves the third", 33, {300, 200, 300}, true, 2, os::vkLeft, 3},
    {"32 with the second disabled and no third", 32, {300, 200, 0}, true, -1, 0, 0},
    {"32 without a second slider", 32, {300, 0, 0}, false, -1, 0, 0},
};

TEST_F(StepKeysTest, SliderKeysMoveByHundredsOfTheRange) {
    for (const SliderCase& c : sliderCases) {
        SCOPED_TRACE(c.name);
        // Removes the trackbars left by the previous case before the new ones are added.
        while (os::Hwnd child =
                   os::findWindowExA(host.positionPanel, nullptr, "msctls_trackbar32", nullptr)) {
            os::destroyWindow(child);
        }
        os::Hwnd sliders[3] = {};
        for (int i = 0; i < 3; ++i) {
            if (c.maxima[i] == 0) {
                continue;
            }
            // Only the second slider is ever disabled, which shows keys 32 and 33 falling through
            // to the third.
            const unsigned long style = i == 1 && c.secondDisabled ? os::wsDisabled : 0;
            sliders[i] = addChild(host.positionPanel, "msctls_trackbar32", "", 0, style);
            os::sendMessageA(sliders[i], os::tbmSetRangeMax, 1, c.maxima[i]);
        }
        mark = ossim::eventCount();
        const auto start = ossim::now();

        EXPECT_EQ(KeyBoardProc(press, static_cast<unsigned>(c.key)), 0);
        // lastKeyCode holds the pressed key even when no slider moves.
        EXPECT_EQ(st.lastKeyCode, c.key);
        std::vector<Posted> expected;
        for (int i = 0; i < c.count; ++i) {
            expected.push_back({sliders[c.moved], os::wmKeyDown, c.arrow, 0});
            expected.push_back({sliders[c.moved], os::wmKeyUp, c.arrow, 0});
        }
        EXPECT_EQ(postedSince(mark), expected) << logSince(mark);
        // 20 virtual ms for each arrow pair, so 0 when nothing moves.
        EXPECT_EQ(ossim::now() - start, 20U * static_cast<unsigned>(c.count));
        if (c.moved >= 0) {
            // The slider was clicked first, so the host gives it the keys.
            EXPECT_EQ(os::getFocus(), sliders[c.moved]);
            std::vector<Posted> sent;
            for (const ossim::Event& e : ossim::eventsSince(mark)) {
                if (e.kind == ossim::EventKind::send) {
                    sent.push_back(
                        {e.window, e.message, e.wParam, static_cast<std::uint32_t>(e.lParam)});
                }
            }
            // These go out as sends, not posts, in this order before any arrow: a left-button
            // click with lParam 16, then a position query and a range query.
            const std::vector<Posted> clickAndRange = {
                {sliders[c.moved], os::wmLButtonDown, os::mkLButton, 16},
                {sliders[c.moved], os::wmLButtonUp, os::mkLButton, 16},
                {sliders[c.moved], os::tbmGetPos, 0, 0},
                {sliders[c.moved], os::tbmGetRangeMax, 0, 0}};
            EXPECT_EQ(sent, clickAndRange) << logSince(mark);
        }
        // The release clears lastKeyCode before the next case presses.
        KeyBoardProc(release, 0);
    }
}

// In contexts 5 and 6 the slider keys return 0, post nothing and leave lastKeyCode at 255, as if
// the key had never registered.
TEST_F(StepKeysTest, SliderKeysOnlyBelowTheHomingDialog) {
    os::Hwnd slider = addChild(host.positionPanel, "msctls_trackbar32", "");
    os::sendMessageA(slider, os::tbmSetRangeMax, 1, 300);
    // A second trackbar with no range set gives key 32 a target as well.
    addChild(host.positionPanel, "msctls_trackbar32", "");
    for (int context : {5, 6}) {
        for (int key : {32, 34}) {
            SCOPED_TRACE(testing::Message() << "context " << context << ", key " << key);
            st.hostContext = context;
            st.dialogKind = context;
            mark = ossim::eventCount();
            EXPECT_EQ(KeyBoardProc(press, static_cast<unsigned>(key)), 0);
            EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);
            EXPECT_EQ(st.lastKeyCode, 255);
            KeyBoardProc(release, 0);
        }
    }
}

} // namespace
} // namespace ncbridge_test
