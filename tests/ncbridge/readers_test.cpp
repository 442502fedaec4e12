// GetMaState and GetMaStep on a host tree: status texts, step codes, the step cursor, position
// texts of both layouts.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ncbridge_test {
namespace {

class ReadersTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        bindHost();
    }

    // Replaces the children of a panel.
    void clear(os::Hwnd panel) {
        while (os::Hwnd child = os::findWindowExA(panel, nullptr, nullptr, nullptr)) {
            os::destroyWindow(child);
        }
    }
};

struct StatusCase {
    std::string mode;
    std::string run;
    int previous; // pendantStatus before
    int mapping;
    int dialogKind;
    int context;
    int expected;
};

const StatusCase statusCases[] = {
    {"点动", "运行", 0, 1, 0, 0, 0x15},
    {"自动", "暂停", 0, 0, 128, 0, 0x8E},
    {"步进", "等待", 1, 0, 0, 0, 0x09},
    {"手动", "紧停", 0x11, 0, 64, 0, 0x42},
    {"点动", "空闲", 0x02, 0, 64, 6, 0x84},
    {"", "运行", 0, 0, 0, 5, 0x81},
    {"当前模式：自动", "", 0x02, 1, 0, 0, 0x1E},
    // 63 bytes are read: the word straddling the cut is not seen.
    {std::string(59, ' ') + "自动", "运行", 0, 0, 0, 0, 0x0D},
    {std::string(61, ' ') + "自动", "运行", 0, 0, 0, 0, 0x01},
};

TEST_F(ReadersTest, StatusTextsMakeThePendantStatus) {
    os::Hwnd mode = addChild(host.statusDialog, "Static", "");
    os::Hwnd run = addChild(host.statusDialog, "Static", "");
    for (const StatusCase& c : statusCases) {
        setText(mode, c.mode.c_str());
        setText(run, c.run.c_str());
        st.pendantStatus = c.previous;
        st.mappingEnabled = c.mapping;
        st.dialogKind = c.dialogKind;
        st.hostContext = c.context;
        EXPECT_EQ(GetMaState(), c.expected) << c.mode << " / " << c.run;
        EXPECT_EQ(st.pendantStatus, c.expected);
    }
}

TEST_F(ReadersTest, StatusWithoutItsTexts) {
    // A status dialog without Statics keeps the earlier bits and adds the current ones.
    st.pendantStatus = 0x46;
    st.dialogKind = 128;
    EXPECT_EQ(GetMaState(), 0xD6);
    // No status dialog: the value stays as it was.
    os::destroyWindow(host.statusDialog);
    st.pendantStatus = 0x05;
    EXPECT_EQ(GetMaState(), 0x05);
}

struct StepCase {
    std::vector<std::pair<const char*, bool>> buttons; // caption, checked; window order
    int code;
};

const StepCase stepCases[] = {
    {{{"0.01mm", true}}, 0},
    {{{"0.05mm", true}}, 1},
    {{{"0.1 mm", true}}, 2},
    {{{"0.5 mm", true}}, 3},
    {{{"1   mm", true}}, 4},
    {{{"5   mm", true}}, 5},
    {{{"10  mm", true}}, 6},
    {{{"2   mm", true}}, 8},
    {{{"连续(&J)", true}, {"0.1 mm", false}}, 7},
    {{{"手轮(&H)", true}}, 7},
    {{{"点动(&J)", true}, {"0.1 mm", true}}, 2},
    {{{"0.1 mm", true}, {"点动(&J)", true}}, 2},
    {{{"0.5 mm", false}, {"1   mm", false}}, 0},
    {{{"手轮(&H) ", true}}, 0}, // the handwheel caption counts only whole
};

TEST_F(ReadersTest, StepCodeOfTheCheckedButton) {
    for (const StepCase& c : stepCases) {
        clear(host.jogPanel);
        for (auto [caption, checked] : c.buttons) {
            addRadio(host.jogPanel, caption, checked);
        }
        st.lastStepCode = 15;
        st.stepClickPending = 0;
        st.jogPanelBound = 1;
        EXPECT_EQ(GetMaStep(), c.code) << c.buttons.front().first;
        EXPECT_EQ(st.lastStepCode, c.code);
        EXPECT_EQ(st.stepIndex, c.code <= 7 ? c.code : 0);
    }
}

TEST_F(ReadersTest, FirstReadAlignsCursorAndBindsTheJogPanel) {
    addRadio(host.jogPanel, "1   mm", true);
    ASSERT_EQ(st.lastStepCode, 15);
    st.jogButtons[ncbridge::slotZPlus] = nullptr;
    const std::size_t before = ossim::eventCount();
    EXPECT_EQ(GetMaStep(), 4);
    EXPECT_EQ(st.lastStepCode, 4);
    EXPECT_EQ(st.stepIndex, 4);
    EXPECT_EQ(st.jogPanelBound, 1);
    EXPECT_EQ(st.jogButtons[ncbridge::slotZPlus], jog[5]);
    EXPECT_EQ(postedSince(before).size(), 2u) << logSince(before); // Ctrl+2

    // Unchanged step, panel bound: no binding again.
    const std::size_t again = ossim::eventCount();
    EXPECT_EQ(GetMaStep(), 4);
    EXPECT_TRUE(postedSince(again).empty());
}

TEST_F(ReadersTest, CursorWithAPendingStepClick) {
    os::Hwnd oneMm = addRadio(host.jogPanel, "1   mm", true);
    os::Hwnd fiveMm = addRadio(host.jogPanel, "5   mm", false);
    st.lastStepCode = 4;
    st.jogPanelBound = 1;

    // The library clicked 5 mm but the host still shows 1 mm: the cursor goes back.
    st.stepIndex = 5;
    st.stepClickPending = 1;
    EXPECT_EQ(GetMaStep(), 4);
    EXPECT_EQ(st.stepIndex, 4);
    EXPECT_EQ(st.jogPanelBound, 0);
    EXPECT_EQ(st.stepClickPending, 1);

    // The click took: the cursor stays where the step key put it.
    os::sendMessageA(oneMm, os::bmSetCheck, os::bstUnchecked, 0);
    os::sendMessageA(fiveMm, os::bmSetCheck, os::bstChecked, 0);
    st.stepIndex = 6;
    EXPECT_EQ(GetMaStep(), 5);
    EXPECT_EQ(st.stepIndex, 6);
    EXPECT_EQ(st.stepClickPending, 0);
    EXPECT_EQ(st.lastStepCode, 5);

    // A change by hand with no click pending moves the cursor; a missing panel reads as 0.
    clear(host.jogPanel);
    EXPECT_EQ(GetMaStep(), 0);
    EXPECT_EQ(st.stepIndex, 0);
    EXPECT_EQ(st.lastStepCode, 0);
}

TEST_F(ReadersTest, LatchBitAndFineJogContext) {
    addRadio(host.jogPanel, "0.5 mm", true);
    st.ctrlJogLatch = 1;
    EXPECT_EQ(GetMaStep(), 0x13);

    os::Hwnd fine = os::createWindowExA(0, "#32770", "微调", os::wsPopup, 0, 0, 100, 100, nullptr,
                                        0, nullptr, nullptr);
    addChild(fine, "Static", "");
    addChild(fine, "Static", "速度");
    os::Hwnd step = addChild(fine, "Static", "步长：0.10mm");
    addChild(fine, "Static", "1.00mm");
    st.ctrlJogLatch = 0;
    st.hostContext = 6;
    st.lastStepCode = 3;
    st.stepIndex = 3;
    EXPECT_EQ(GetMaStep(), 0); // no fine-jog window known yet
    st.fineJogWindow = fine;
    EXPECT_EQ(GetMaStep(), 2);
    setText(step, "10.00mm");
    EXPECT_EQ(GetMaStep(), 6);
    setText(step, "3.00mm");
    EXPECT_EQ(GetMaStep(), 0);
    // The fine-jog window's step does not move the jog panel's bookkeeping.
    EXPECT_EQ(st.lastStepCode, 3);
    EXPECT_EQ(st.stepIndex, 3);
}

TEST_F(ReadersTest, PositionTextsOfLayout1) {
    for (const char* caption : {"12.5", "-3", "0"}) {
        addChild(host.positionPanel, "Button", caption);
    }
    addChild(host.positionPanel, "Static", "9.999"); // before the slider: not a display
    addChild(host.positionPanel, "msctls_trackbar32", "Slider1");
    for (const char* text : {"X", "12.500", "Y", "-3.000", "Z", "0.000", "4.000"}) {
        addChild(host.positionPanel, "Static", text);
    }
    GetMaStep();
    EXPECT_STREQ(ncbridge::positionTexts[0], "12.500");
    EXPECT_STREQ(ncbridge::positionTexts[1], "-3.000");
    EXPECT_STREQ(ncbridge::positionTexts[2], "0.000");

    // At most twenty Statics are looked at: the twentieth is read, the twenty-first is not.
    clear(host.positionPanel);
    for (const char* caption : {"1", "2", "3"}) {
        addChild(host.positionPanel, "Button", caption);
    }
    addChild(host.positionPanel, "msctls_trackbar32", "Slider1");
    for (int i = 1; i < 20; ++i) {
        addChild(host.positionPanel, "Static", "mm");
    }
    addChild(host.positionPanel, "Static", "7.500");
    addChild(host.positionPanel, "Static", "8.500");
    GetMaStep();
    EXPECT_STREQ(ncbridge::positionTexts[0], "7.500");
    EXPECT_STREQ(ncbridge::positionTexts[1], "-3.000");
}

TEST_F(ReadersTest, PositionTextsOfLayout2) {
    SetVer(1);
    for (const char* caption : {"1", "2", "3"}) {
        addChild(host.positionPanel, "Button", caption);
    }
    addChild(host.positionPanel, "msctls_trackbar32", "Slider1");
    addChild(host.positionPanel, "Static", "7.000"); // layout 2 shows Edit fields
    os::Hwnd x = addChild(host.positionPanel, "Edit", "1.500");
    addChild(host.positionPanel, "Edit", "");
    os::Hwnd y = addChild(host.positionPanel, "Edit", "2.500");
    addChild(host.positionPanel, "Edit", "Z");
    os::Hwnd z = addChild(host.positionPanel, "Edit", "3.500");
    GetMaStep();
    EXPECT_STREQ(ncbridge::positionTexts[0], "1.500");
    EXPECT_STREQ(ncbridge::positionTexts[1], "2.500");
    EXPECT_STREQ(ncbridge::positionTexts[2], "3.500");

    // At most five fields are looked at: a sixth is not reached, unfilled slots keep theirs.
    os::destroyWindow(x);
    setText(y, "8.250");
    setText(z, "no number");
    addChild(host.positionPanel, "Edit", "");
    addChild(host.positionPanel, "Edit", "9.000");
    GetMaStep();
    EXPECT_STREQ(ncbridge::positionTexts[0], "8.250");
    EXPECT_STREQ(ncbridge::positionTexts[1], "2.500");
    EXPECT_STREQ(ncbridge::positionTexts[2], "3.500");

    // No position panel: nothing changes.
    os::destroyWindow(host.positionPanel);
    GetMaStep();
    EXPECT_STREQ(ncbridge::positionTexts[0], "8.250");
}

} // namespace
} // namespace ncbridge_test
