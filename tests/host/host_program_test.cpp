// The simulated NcStudio running on its own thread in its own process, reacting to what arrives
// the way the library relies on. Everything runs in virtual time.
#include "sim/host_process.h"
#include "sim/host_program.h"
#include "tests/host/walk.h"

#include "os/input.h"
#include "os/kernel.h"
#include "os/sim/sim.h"

#include <gtest/gtest.h>

#include <memory>

using namespace simhost;
using namespace hosttest;

namespace {

// Each test starts one host program in a chosen layout and keeps its window handles in w. It then
// drives the host only by posting to those windows and letting virtual time pass, so every check
// reads what the host thread itself did.
class RunningHost : public testing::Test {
protected:
    // Builds the program with default host options and a default NcStudio process. ASSERT_TRUE
    // returns from this void helper on a failed start, so w is only filled from a program that did
    // start.
    void start(int layout) {
        program = std::make_unique<HostProgram>(
            HostProgram::Options{layout, HostOptions{}, ncStudioProcess()});
        ASSERT_TRUE(program->start());
        w = program->windows();
    }
    // The loop tests also reset the program between cases before calling start() again, so each
    // case gets a new HostProgram.
    void TearDown() override { program.reset(); }

    // Posts and lets the host handle it.
    void post(os::Hwnd window, unsigned message, os::WParam wParam = 0, os::LParam lParam = 0) {
        os::postMessageA(window, message, wParam, lParam);
        // A post returns before the host has handled the message. The 20 ms of virtual time lets
        // the host thread take it, so the next check sees the result.
        os::sleep(20);
    }
    void key(int vk) {
        // Down then up, each given its 20 ms, so a key costs 40 ms of virtual time.
        post(w.main, os::wmKeyDown, static_cast<os::WParam>(vk));
        post(w.main, os::wmKeyUp, static_cast<os::WParam>(vk));
    }
    // A key with a modifier marked down in the keyboard state the test shares with the host.
    void keyWith(int modifier, int vk) {
        // Attaching this thread's input to the host thread makes them share one keyboard state.
        // That is how the host, when it handles the posted key, sees the modifier as down.
        os::ThreadId self = os::getCurrentThreadId();
        os::attachThreadInput(self, program->threadId(), 1);
        unsigned char state[256] = {};
        os::getKeyboardState(state);
        // The high bit 0x80 marks a key as down in a keyboard-state array.
        state[modifier] = 0x80;
        os::setKeyboardState(state);
        key(vk);
        // The modifier is cleared while the threads are still attached, so the shared state holds
        // no stray modifier for later keys.
        state[modifier] = 0;
        os::setKeyboardState(state);
        os::attachThreadInput(self, program->threadId(), 0);
    }
    // Text of the run-status static, read after the host has handled the last message.
    std::string run() { return textOf(w.runText); }

    std::unique_ptr<HostProgram> program;
    HostWindows w;
};

TEST_F(RunningHost, RunsInItsOwnProcessAndThread) {
    start(1);
    os::ProcessId process = 0;
    EXPECT_EQ(os::getWindowThreadProcessId(w.main, &process), program->threadId());
    EXPECT_NE(process, os::getCurrentProcessId());
    EXPECT_NE(ossim::processExePath(process).find("NcStudio.exe"), std::string::npos);
}

TEST_F(RunningHost, RunKeysDriveTheStatusTexts) {
    start(1);
    struct Step {
        int modifier; // 0 = none
        int vk;
        const char* run;
        const char* mode;
    };
    // The expected counters follow from the steps. The plain F9 from idle and the Shift+F9 from
    // idle are the 2 starts, so the second F9 while running counts nothing. The F9 from pause is
    // the one resume. Pause and F2 are the 2 pauses, and each F11 is one of the 2 stops. The first
    // Pause, when idle, changes nothing.
    const Step steps[] = {
        {0, os::vkPause, "空闲", "点动"}, // nothing to pause
        {0, os::vkF9, "运行", "自动"},           {0, os::vkF9, "运行", "自动"},
        {0, os::vkPause, "暂停", "自动"},        {0, os::vkF9, "运行", "自动"},
        {0, os::vkF2, "暂停", "自动"},           {0, os::vkF11, "空闲", "点动"},
        {os::vkShift, os::vkF9, "运行", "自动"}, {0, os::vkF11, "空闲", "点动"},
    };
    for (const Step& s : steps) {
        if (s.modifier != 0) {
            keyWith(s.modifier, s.vk);
        } else {
            key(s.vk);
        }
        EXPECT_EQ(run(), s.run) << "after key " << s.vk;
        EXPECT_EQ(textOf(w.modeText), s.mode) << "after key " << s.vk;
    }
    HostCounters c = counters();
    EXPECT_EQ(c.starts, 2);
    EXPECT_EQ(c.shiftStarts, 1);
    EXPECT_EQ(c.resumes, 1);
    EXPECT_EQ(c.pauses, 2);
    EXPECT_EQ(c.stops, 2);
}

TEST_F(RunningHost, ControlBarTakesOnlyItsVersionsCommandIds) {
    struct Case {
        int layout;
        CommandIds own;
        CommandIds other;
    };
    // The other layout's resume id goes first. It must leave the host idle and count as 1 unknown
    // command. That count is expected in each case, so it starts over with each started program.
    for (const Case& c :
         {Case{1, layout1Commands, layout2Commands}, Case{2, layout2Commands, layout1Commands}}) {
        start(c.layout);
        post(w.controlBar, os::wmCommand, static_cast<os::WParam>(c.other.resume), c.other.resume);
        EXPECT_EQ(run(), "空闲") << "layout " << c.layout;
        EXPECT_EQ(counters().unknownCommands, 1);
        // After the stop, a pause is refused and the host stays idle.
        const std::pair<int, const char*> sequence[] = {
            {c.own.resume, "运行"}, {c.own.pause, "暂停"}, {c.own.resume, "运行"},
            {c.own.stop, "空闲"},   {c.own.pause, "空闲"},
        };
        for (const auto& [id, expected] : sequence) {
            post(w.controlBar, os::wmCommand, static_cast<os::WParam>(id), id & 0xFFFF);
            EXPECT_EQ(run(), expected) << "layout " << c.layout << " id " << id;
        }
        // The reset ends this layout's program so the next case can start the other layout.
        program.reset();
    }
}

TEST_F(RunningHost, CtrlDigitsAreCountedOnlyWithCtrlDown) {
    start(2);
    // Digits without Ctrl are not counted; the two Ctrl+2 and one Ctrl+1 are.
    key('2');
    key('1');
    keyWith(os::vkControl, '2');
    keyWith(os::vkControl, '2');
    keyWith(os::vkControl, '1');
    HostCounters c = counters();
    EXPECT_EQ(c.ctrl2, 2);
    EXPECT_EQ(c.ctrl1, 1);
}

TEST_F(RunningHost, HeldJogButtonMovesUntilReleased) {
    // Step button "1   mm" is the one checked at start, as the tree test shows.
    start(1); // 1 mm step checked
    std::uint64_t down = ossim::now();
    os::postMessageA(w.jog[xPlus], os::wmLButtonDown, os::mkLButton, 0);
    os::sleep(350);
    os::postMessageA(w.jog[xPlus], os::wmLButtonUp, os::mkLButton, 0);
    os::sleep(500);
    // Guards the timing the position relies on: the hold and the settling must stay within one
    // virtual second.
    ASSERT_LT(ossim::now() - down, 1000u);
    // At the press and after 100, 200 and 300 ms.
    EXPECT_DOUBLE_EQ(machinePosition(axisX), 16.5);
    EXPECT_EQ(textOf(w.positionDisplay[axisX]), "16.500");
    EXPECT_EQ(textOf(w.positionButton[axisX]), "16.500");
    EXPECT_EQ(counters().jogTicks, 3);
    // A release of a button that is not held changes nothing.
    post(w.jog[yMinus], os::wmLButtonUp, os::mkLButton, 0);
    // Y keeps its starting -3.0.
    EXPECT_DOUBLE_EQ(machinePosition(axisY), -3.0);
}

TEST_F(RunningHost, ClickMovesOneIncrementOfTheCheckedStep) {
    start(2);
    post(w.jog[yMinus], os::bmClick);
    // Y goes from -3.0 to -4.0 by one 1 mm step.
    EXPECT_DOUBLE_EQ(machinePosition(axisY), -4.0);
    // A click on a step button selects that step alone.
    post(w.step[2], os::bmClick);
    for (int i = 0; i < stepButtonCount; ++i) {
        // The step buttons are auto radio buttons, so exactly one reports checked.
        EXPECT_EQ(os::sendMessageA(w.step[i], os::bmGetCheck, 0, 0), i == 2 ? 1 : 0) << i;
    }
    post(w.jog[zPlus], os::bmClick);
    post(w.jog[zPlus], os::bmClick);
    // Two clicks at the step now checked give 0.1 + 0.1; EXPECT_NEAR allows for the floating-point
    // sum.
    EXPECT_NEAR(machinePosition(axisZ), 0.2, 1e-9);
    EXPECT_EQ(textOf(w.positionDisplay[axisZ]), "0.200");
    // The one Y click and the two Z clicks.
    EXPECT_EQ(counters().jogClicks, 3);
}

TEST_F(RunningHost, ContinuousJogWithCtrlIsFaster) {
    start(1);
    // The jog-mode button switches the panel to continuous jogging before the hold.
    post(w.step[jogModeButton], os::bmClick);
    os::ThreadId self = os::getCurrentThreadId();
    os::attachThreadInput(self, program->threadId(), 1);
    unsigned char state[256] = {};
    // Ctrl is marked down in the shared state before the press, so the host sees it during the
    // whole hold.
    state[os::vkControl] = 0x80;
    os::setKeyboardState(state);
    os::postMessageA(w.jog[zMinus], os::wmLButtonDown, os::mkLButton, 0);
    os::sleep(150);
    os::postMessageA(w.jog[zMinus], os::wmLButtonUp, os::mkLButton, 0);
    os::sleep(20);
    state[os::vkControl] = 0;
    os::setKeyboardState(state);
    os::attachThreadInput(self, program->threadId(), 0);
    EXPECT_NEAR(machinePosition(axisZ), -2.0, 1e-9); // two moves of 1 mm
    EXPECT_EQ(counters().fastHolds, 1);
}

TEST_F(RunningHost, RightClickOpensTheLayoutsCoordinateDialogAfterTheDelay) {
    struct Case {
        int layout;
        int variant;
        long delay;
        const char* caption;
    };
    // A delay of -1 is the case where the dialog must not appear at all.
    const Case cases[] = {
        {1, 0, 150, "设置当前点工件坐标"},
        {2, 0, 0, "设置工件坐标与原点偏置"},
        {2, 1, 300, "偏置设置"},
        {1, 0, -1, "设置当前点工件坐标"},
    };
    for (const Case& c : cases) {
        start(c.layout);
        setCoordinateDialogDelay(c.delay);
        setOffsetDialogVariant(c.variant);
        std::uint64_t clicked = ossim::now();
        os::postMessageA(w.positionButton[axisY], os::wmRButtonDown, os::mkRButton, 16);
        os::postMessageA(w.positionButton[axisY], os::wmRButtonUp, 0, 16);
        std::uint64_t seen = 0;
        // Polls every 10 ms for at most 300 polls, 3 s of virtual time. So a shown dialog is seen
        // between delay and delay + 10 ms after the click.
        for (int poll = 0; poll < 300 && seen == 0; ++poll) {
            os::sleep(10);
            if (os::findWindowA(nullptr, c.caption) != nullptr) {
                seen = ossim::now();
            }
        }
        if (c.delay < 0) {
            EXPECT_EQ(seen, 0u);
        } else {
            ASSERT_NE(seen, 0u) << c.caption;
            EXPECT_GE(seen - clicked, static_cast<std::uint64_t>(c.delay)) << c.caption;
            EXPECT_LE(seen - clicked, static_cast<std::uint64_t>(c.delay) + 10) << c.caption;
        }
        // Each case needs its own program because layout, delay and variant are set per start.
        program.reset();
    }
}

// Selects the whole text, from 0 to -1, and replaces the selection. The field then holds exactly
// the given text. Each is a send, so the edit is done before the helper returns.
void replaceText(os::Hwnd field, const char* text) {
    os::sendMessageA(field, os::emSetSel, 0, -1);
    os::sendMessageA(field, os::emScrollCaret, 0, 0);
    os::sendMessageA(field, os::emReplaceSel, 0, reinterpret_cast<os::LParam>(text));
}

TEST_F(RunningHost, OkOnPointDialogSetsTheWorkCoordinate) {
    start(1);
    // A zero delay lets the dialog be found right after the two 20 ms posts.
    setCoordinateDialogDelay(0);
    post(w.positionButton[axisX], os::wmRButtonDown, os::mkRButton, 16);
    post(w.positionButton[axisX], os::wmRButtonUp, 0, 16);
    os::Hwnd dialog = os::findWindowA(nullptr, "设置当前点工件坐标");
    ASSERT_NE(dialog, nullptr);
    replaceText(children(dialog, "Edit")[0], "6.250000");
    post(dialog, os::wmCommand, os::idOk, 0);
    EXPECT_EQ(os::isWindow(dialog), 0);
    EXPECT_EQ(textOf(w.positionButton[axisX]), "6.250");
    // The position display shows the machine position, 12.5, while the button shows the new work
    // coordinate.
    EXPECT_EQ(textOf(w.positionDisplay[axisX]), "12.500"); // the machine did not move
    EXPECT_EQ(textOf(w.positionButton[axisY]), "-3.000");
}

TEST_F(RunningHost, OkOnOffsetDialogsAppliesTheWrittenOffset) {
    // The library writes machine - origin offset - half into the axis's field; the work
    // coordinate then reads half.
    struct Case {
        int variant;
        int yField;
    };
    // The Y field's index differs by variant: 7 in the first dialog and 4 in the second.
    for (const Case& c : {Case{0, 7}, Case{1, 4}}) {
        start(2);
        setMachinePosition(axisY, 40.0);
        setOriginOffset(axisY, 2.0);
        os::Hwnd dialog = openOffsetDialog(c.variant);
        auto fields = children(dialog, "Edit");
        ASSERT_GT(fields.size(), static_cast<std::size_t>(c.yField));
        // In both variants the second field shows Y's origin offset of 2.
        EXPECT_EQ(editText(fields[1]), "2.000");
        replaceText(fields[static_cast<std::size_t>(c.yField)], "23.000000");
        post(dialog, os::wmCommand, os::idOk, 0);
        EXPECT_EQ(os::isWindow(dialog), 0);
        // Worked: machine 40, minus origin offset 2, minus the written 23, gives a work coordinate
        // of 15.
        EXPECT_EQ(textOf(w.positionButton[axisY]), "15.000") << "variant " << c.variant;
        program.reset();
    }
}

TEST_F(RunningHost, CancelAndCloseLeaveCoordinatesAlone) {
    start(1);
    os::Hwnd dialog = openPointDialog();
    // 99 is typed into Z's field and then cancelled, so Z must stay 0.000.
    replaceText(children(dialog, "Edit")[2], "99.000");
    post(dialog, os::wmCommand, os::idCancel, 0);
    EXPECT_EQ(os::isWindow(dialog), 0);
    for (os::Hwnd window : {openFineJogWindow().window, openHomingDialog(), openToolLengthDialog(),
                            openParameterWindow()}) {
        post(window, os::wmClose);
        EXPECT_EQ(os::isWindow(window), 0);
    }
    EXPECT_EQ(textOf(w.positionButton[axisZ]), "0.000");
}

TEST_F(RunningHost, MenuKeysAltOThenROpenTheParameterWindow) {
    start(2);
    post(w.main, os::wmSysKeyDown, 'O', 0x20000000);
    // Any other key closes the menu that Alt+O opened, so the R after it opens nothing.
    key('X'); // another key closes the menu
    key('R');
    EXPECT_EQ(os::findWindowA(nullptr, "参数"), nullptr);
    post(w.main, os::wmSysKeyDown, 'O', 0x20000000);
    key('R');
    os::Hwnd parameters = os::findWindowA(nullptr, "参数");
    ASSERT_NE(parameters, nullptr);
    EXPECT_NE(os::findWindowExA(parameters, nullptr, "SysListView32", nullptr), nullptr);
    // Only the second R, the one inside the menu, is counted.
    EXPECT_EQ(counters().menuR, 1);
}

TEST_F(RunningHost, HomingAndToolDialogsReactToTheirButtons) {
    start(1);
    os::Hwnd homing = openHomingDialog();
    // Homing Y alone zeroes Y and leaves X at its starting 12.5.
    post(os::findWindowExA(homing, nullptr, nullptr, "Y轴"), os::bmClick);
    EXPECT_DOUBLE_EQ(machinePosition(axisY), 0.0);
    EXPECT_DOUBLE_EQ(machinePosition(axisX), 12.5);
    post(os::findWindowExA(homing, nullptr, nullptr, "全部轴(&A)"), os::bmClick);
    EXPECT_DOUBLE_EQ(machinePosition(axisX), 0.0);
    EXPECT_EQ(os::isWindow(homing), 0);
    // Worked: one homing for Y, then three for all axes, gives 4. The all-axes button also closes
    // the dialog.
    EXPECT_EQ(counters().homings, 4);

    os::Hwnd tool = openToolLengthDialog();
    for (os::Hwnd b : children(tool, "Button")) {
        if (text(b).find("换刀后") != std::string::npos) {
            post(b, os::bmClick);
            post(b, os::bmClick);
        }
    }
    // Two clicks on the button whose text holds 换刀后 give a count of 2.
    EXPECT_EQ(counters().toolChangeClicks, 2);
}

TEST_F(RunningHost, FineJogWindowStepFollowsItsSlider) {
    start(1);
    FineJogWindows fine = openFineJogWindow();
    // One Right key on the slider moves the step from the starting 0.10 mm to 0.50 mm.
    post(fine.slider, os::wmKeyDown, os::vkRight, 0);
    post(fine.slider, os::wmKeyUp, os::vkRight, 0);
    EXPECT_EQ(textOf(fine.stepText), "步长: 0.50mm");
    post(fine.jog[xMinus], os::bmClick);
    // X goes from 12.5 to 12.0 by the new 0.5 mm step.
    EXPECT_DOUBLE_EQ(machinePosition(axisX), 12.0);
    post(fine.window, os::wmCommand, os::idOk, 0);
    EXPECT_EQ(os::findWindowA(nullptr, "微调"), nullptr);
}

TEST_F(RunningHost, OnOffButtonTogglesOnAClick) {
    start(2);
    // A press followed by a release toggles the button.
    post(w.onOffButton, os::wmLButtonDown, os::mkLButton, 16);
    post(w.onOffButton, os::wmLButtonUp, os::mkLButton, 16);
    EXPECT_EQ(textOf(w.onOffButton), "ON");
    // A release with no press before it is ignored, so the text stays ON.
    post(w.onOffButton, os::wmLButtonUp, os::mkLButton, 16); // no press before it
    EXPECT_EQ(textOf(w.onOffButton), "ON");
}

} // namespace
