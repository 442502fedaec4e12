// The simulated NcStudio's window tree, found the way the library finds it, in both layouts.
#include "os/input.h"
#include "os/sim/event_log.h"
#include "sim/host_tree.h"
#include "tests/host/walk.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace simhost;
using namespace hosttest;

namespace {

// Each test runs once per layout. The tree is built with buildHost and inspected without a running
// host thread.
class HostTree : public testing::TestWithParam<int> {
protected:
    void SetUp() override { w = buildHost(GetParam()); }
    HostWindows w;
};

// Names the instances layout1 and layout2 after the parameter.
INSTANTIATE_TEST_SUITE_P(Layouts, HostTree, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& p) {
                             return "layout" + std::to_string(p.param);
                         });

TEST_P(HostTree, MainWindowIsRecognisableAsNcStudio) {
    std::string caption = text(w.main);
    EXPECT_NE(caption.find("NcStudio"), std::string::npos);
    // The caption must contain NcStudio but no backslash. The window must be top-level and must
    // not have the standard dialog class #32770.
    EXPECT_EQ(caption.find('\\'), std::string::npos);
    EXPECT_EQ(os::getParent(w.main), nullptr);
    EXPECT_NE(className(w.main), "#32770");
}

TEST_P(HostTree, PathsLeadToThePanels) {
    os::Hwnd main = w.main;
    // byIds follows child control ids from the main window. The same id paths reach the panels in
    // both layouts.
    EXPECT_EQ(byIds(main, {59648, 59648, 59664, 59649}), w.jogPanel);
    EXPECT_EQ(byIds(main, {59648, 59648, 59648}), w.positionPanel);
    EXPECT_EQ(os::findWindowExA(byIds(main, {59419}), nullptr, "#32770", nullptr), w.statusDialog);
    // The control bar is found by its class, and it must hold a toolbar.
    os::Hwnd bar = os::findWindowExA(main, nullptr, "AfxControlBar42", nullptr);
    EXPECT_EQ(bar, w.controlBar);
    EXPECT_NE(os::findWindowExA(bar, nullptr, "ToolbarWindow32", nullptr), nullptr);
    for (os::Hwnd h : {w.jogPanel, w.positionPanel, w.statusDialog, w.controlBar}) {
        EXPECT_NE(h, nullptr);
    }
}

TEST_P(HostTree, StatusTextsAreTheFirstTwoStatics) {
    auto statics = children(w.statusDialog, "Static");
    ASSERT_GE(statics.size(), 2u);
    // The first static shows the mode and the second the run state, both at their idle values.
    EXPECT_EQ(text(statics[0]), "点动");
    EXPECT_EQ(text(statics[1]), "空闲");
}

TEST_P(HostTree, JogPanelHoldsJogAndStepButtonsInItsOwnOrder) {
    auto buttons = texts(children(w.jogPanel, "Button"));
    // Only the label of the jog-mode button differs by layout.
    const char* jogMode = GetParam() == 1 ? "连续(&J)" : "点动(&J)";
    std::vector<std::string> expected = {"X+",     "X-",     "Y+",     "Y-",     "Z+",
                                         "Z-",     "0.01mm", "0.05mm", "0.1 mm", "0.5 mm",
                                         "1   mm", "5   mm", "10  mm", jogMode,  "手轮(&H)"};
    EXPECT_EQ(buttons, expected);
    // The window order of the jog buttons is not the library's slot order.
    EXPECT_NE(std::vector<std::string>(buttons.begin(), buttons.begin() + 6),
              (std::vector<std::string>{"Y-", "Y+", "X-", "X+", "Z-", "Z+"}));
    EXPECT_EQ(text(w.jog[xMinus]), "X-");
    EXPECT_EQ(text(w.jog[zPlus]), "Z+");

    std::vector<std::string> checked;
    for (os::Hwnd b : children(w.jogPanel, "Button")) {
        if (os::sendMessageA(b, os::bmGetCheck, 0, 0) == os::bstChecked) {
            checked.push_back(text(b));
        }
    }
    // At start only the 1 mm step is checked.
    EXPECT_EQ(checked, std::vector<std::string>{"1   mm"});
    // The step buttons' style is auto radio button, which is why a click checks one step alone.
    EXPECT_EQ(os::getWindowLongA(w.step[0], os::gwlStyle) & os::bsTypeMask,
              static_cast<long>(os::bsAutoRadioButton));
}

TEST_P(HostTree, PositionPanelHasButtonsSlidersThenDisplays) {
    auto buttons = children(w.positionPanel, "Button");
    ASSERT_GE(buttons.size(), 4u);
    // The first three buttons show the work coordinates of X, Y and Z.
    EXPECT_EQ(texts({buttons[0], buttons[1], buttons[2]}),
              (std::vector<std::string>{"12.500", "-3.000", "0.000"}));
    EXPECT_EQ(os::findWindowExA(w.positionPanel, nullptr, "Button", "OFF"), w.onOffButton);

    // Slider1 is searched after the third button, the way the step reader starts its search.
    os::Hwnd slider1 =
        os::findWindowExA(w.positionPanel, buttons[2], "msctls_trackbar32", "Slider1");
    ASSERT_NE(slider1, nullptr);
    EXPECT_EQ(os::sendMessageA(slider1, os::tbmGetRangeMax, 0, 0), 250);
    auto sliders = children(w.positionPanel, "msctls_trackbar32");
    ASSERT_EQ(sliders.size(), 3u);
    EXPECT_EQ(sliders[0], slider1);
    // Of the three sliders, the second is disabled by style and the third is enabled.
    EXPECT_NE(os::getWindowLongA(sliders[1], os::gwlStyle) & static_cast<long>(os::wsDisabled), 0);
    EXPECT_EQ(os::isWindowEnabled(sliders[2]), 1);

    // The displays, searched after "Slider1" as the step reader does: texts with a "." only.
    std::vector<std::string> displays;
    // Layout 1 puts statics after Slider1 with axis labels between the values. Filtering on '.'
    // keeps only the displays.
    if (GetParam() == 1) {
        auto statics = children(w.positionPanel, "Static", slider1);
        EXPECT_EQ(texts(statics),
                  (std::vector<std::string>{"X", "12.500", "Y", "-3.000", "Z", "0.000"}));
        for (os::Hwnd s : statics) {
            if (text(s).find('.') != std::string::npos) {
                displays.push_back(text(s));
            }
        }
    } else {
        // Layout 2 has no statics; its displays are the edits after Slider1.
        EXPECT_EQ(os::findWindowExA(w.positionPanel, nullptr, "Static", nullptr), nullptr);
        for (os::Hwnd e : children(w.positionPanel, "Edit", slider1)) {
            displays.push_back(editText(e));
        }
    }
    EXPECT_EQ(displays, (std::vector<std::string>{"12.500", "-3.000", "0.000"}));
}

TEST_P(HostTree, LiftHeightFieldOnlyInLayout1) {
    // The jog panel's parent pane holds the property pages.
    os::Hwnd pane = byIds(w.main, {59648, 59648, 59664});
    auto pages = children(pane, "#32770");
    if (GetParam() == 2) {
        EXPECT_TRUE(pages.empty());
        return;
    }
    ASSERT_EQ(pages.size(), 2u);
    // Item 4643 is only on the second page.
    EXPECT_EQ(os::getDlgItem(pages[0], 4643), nullptr);
    os::Hwnd item = os::getDlgItem(pages[1], 4643);
    ASSERT_NE(item, nullptr);
    os::Hwnd label = os::findWindowExA(item, nullptr, "Static",
                                       "执行“回零”动作时，刀的上抬高度(相对于工件原点)。");
    ASSERT_NE(label, nullptr);
    // The lift field is the edit that follows its label inside the item.
    os::Hwnd field = os::findWindowExA(item, label, "Edit", nullptr);
    EXPECT_EQ(field, w.liftField);
    EXPECT_EQ(editText(field), "20.000");
}

TEST_P(HostTree, OnDemandWindowsAreFoundByCaption) {
    // On-demand windows do not exist until opened.
    EXPECT_EQ(os::findWindowA(nullptr, "微调"), nullptr);

    FineJogWindows fine = openFineJogWindow();
    EXPECT_EQ(os::findWindowA(nullptr, "微调"), fine.window);
    auto fineButtons = texts(children(fine.window, "Button"));
    // The fine jog buttons are sorted, so only their set is checked and not their order.
    std::sort(fineButtons.begin(), fineButtons.end());
    EXPECT_EQ(fineButtons, (std::vector<std::string>{"X+", "X-", "Y+", "Y-", "Z+", "Z-"}));
    std::string stepText;
    // The step text is the first static that mentions mm.
    for (os::Hwnd s : children(fine.window, "Static")) {
        if (text(s).find("mm") != std::string::npos) {
            stepText = text(s);
            break;
        }
    }
    EXPECT_EQ(stepText, "步长: 0.10mm");
    EXPECT_NE(os::findWindowExA(fine.window, nullptr, "msctls_trackbar32", nullptr), nullptr);

    os::Hwnd homing = openHomingDialog();
    EXPECT_EQ(os::findWindowA(nullptr, "回机械原点"), homing);
    for (const char* axis : {"X轴", "Y轴", "Z轴", "全部轴(&A)"}) {
        EXPECT_NE(os::findWindowExA(homing, nullptr, nullptr, axis), nullptr) << axis;
    }

    os::Hwnd tool = openToolLengthDialog();
    EXPECT_EQ(os::findWindowA(nullptr, "对刀：自动校对刀杆长度"), tool);
    auto toolButtons = texts(children(tool, "Button"));
    EXPECT_TRUE(std::any_of(toolButtons.begin(), toolButtons.end(), [](const std::string& t) {
        return t.find("换刀后") != std::string::npos;
    }));

    os::Hwnd point = openPointDialog();
    EXPECT_EQ(os::findWindowA(nullptr, "设置当前点工件坐标"), point);
    EXPECT_EQ(texts(children(point, "Edit")),
              (std::vector<std::string>{"12.500", "-3.000", "0.000"}));
    EXPECT_NE(os::getDlgItem(point, os::idOk), nullptr);
    EXPECT_NE(os::getDlgItem(point, os::idCancel), nullptr);
}

// The bare frame the library's tests build on: the same paths with nothing on them, and no
// program behind it, so that what reaches it leaves no trace beyond the messages themselves.
TEST(HostFrame, BareFrameHasThePathsAndReactsToNothing) {
    // The frame has the same paths as the full host. Its panels have no children, and no program
    // runs behind it.
    const FrameWindows f = buildHostFrame();
    EXPECT_EQ(byIds(f.main, {59648, 59648, 59664, 59649}), f.jogPanel);
    EXPECT_EQ(byIds(f.main, {59648, 59648, 59648}), f.positionPanel);
    EXPECT_EQ(os::findWindowExA(byIds(f.main, {59419}), nullptr, "#32770", nullptr),
              f.statusDialog);
    EXPECT_EQ(os::findWindowExA(f.main, nullptr, "AfxControlBar42", nullptr), f.controlBar);
    EXPECT_EQ(os::findWindowExA(f.controlBar, nullptr, "ToolbarWindow32", nullptr), f.toolbar);
    for (os::Hwnd panel : {f.jogPanel, f.positionPanel, f.statusDialog}) {
        EXPECT_TRUE(children(panel, nullptr).empty());
    }

    const std::size_t mark = ossim::eventCount();
    // These sends target the menu keys, a run key and layout 2's resume command, all things the
    // full host reacts to.
    os::sendMessageA(f.main, os::wmSysKeyDown, 'O', 0);
    os::sendMessageA(f.main, os::wmKeyDown, 'R', 0);
    os::sendMessageA(f.main, os::wmKeyDown, os::vkF9, 0);
    os::sendMessageA(f.controlBar, os::wmCommand, static_cast<os::WParam>(layout2Commands.resume),
                     0);
    // The four sends alone: no window opened, no text changed, nothing handed on to the frame.
    EXPECT_EQ(ossim::eventsSince(mark).size(), 4u) << ossim::formatEvents(ossim::eventsSince(mark));
    EXPECT_EQ(os::findWindowA(nullptr, "参数"), nullptr);
    // No host counter moved.
    EXPECT_EQ(counters().starts, 0);
}

TEST(HostDialogs, OffsetDialogsHaveTheirFields) {
    buildHost(2);
    os::Hwnd first = openOffsetDialog(0);
    EXPECT_EQ(os::findWindowA(nullptr, "设置工件坐标与原点偏置"), first);
    // At least 9 edits, which covers the Y field at index 7 used by the offset test.
    EXPECT_GE(children(first, "Edit").size(), 9u);
    os::sendMessageA(first, os::wmClose, 0, 0);
    EXPECT_EQ(os::isWindow(first), 0);

    os::Hwnd second = openOffsetDialog(1);
    EXPECT_EQ(os::findWindowA(nullptr, "偏置设置"), second);
    // At least 6 edits, which covers the Y field at index 4.
    EXPECT_GE(children(second, "Edit").size(), 6u);
}

TEST(HostDialogs, MessageBoxesCarryTheirStandardButtonIds) {
    buildHost(1);
    os::Hwnd okCancel = openMessageBox(MessageBoxKind::okCancel, "是否保存?");
    // The message box has caption NcStudio and the standard dialog class.
    EXPECT_EQ(os::findWindowA(nullptr, "NcStudio"), okCancel);
    EXPECT_EQ(className(okCancel), "#32770");
    EXPECT_NE(os::getDlgItem(okCancel, os::idOk), nullptr);
    EXPECT_NE(os::getDlgItem(okCancel, os::idCancel), nullptr);
    EXPECT_EQ(os::getDlgItem(okCancel, os::idNo), nullptr);
    // Cancel closes the box and is recorded as the last answer.
    os::sendMessageA(okCancel, os::wmCommand, os::idCancel, 0);
    EXPECT_EQ(os::isWindow(okCancel), 0);
    EXPECT_EQ(counters().lastAnswer, os::idCancel);

    os::Hwnd yesNo = openMessageBox(MessageBoxKind::yesNo, "是否回零?");
    EXPECT_NE(os::getDlgItem(yesNo, os::idYes), nullptr);
    EXPECT_NE(os::getDlgItem(yesNo, os::idNo), nullptr);
    EXPECT_EQ(os::getDlgItem(yesNo, os::idOk), nullptr);
    // OK is not one of its answers; Yes is.
    os::sendMessageA(yesNo, os::wmCommand, os::idOk, 0);
    EXPECT_EQ(os::isWindow(yesNo), 1);
    os::sendMessageA(yesNo, os::wmCommand, os::idYes, 0);
    EXPECT_EQ(os::isWindow(yesNo), 0);
    EXPECT_EQ(counters().lastAnswer, os::idYes);
}

} // namespace

namespace {

// Asks the list view for one cell's text. The row goes in wParam, and the column goes in iSubItem.
// The result is written into a 64-byte buffer that starts zero-filled, so the string always ends
// inside the buffer.
std::string listCell(os::Hwnd list, int row, int column) {
    char text[64] = {};
    os::LvItemA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    os::sendMessageA(list, os::lvmGetItemTextA, static_cast<os::WParam>(row),
                     reinterpret_cast<os::LParam>(&item));
    return text;
}

TEST(HostDialogs, ParameterListHoldsTheLiftHeightAtRow19Column2) {
    buildHost(2);
    os::Hwnd window = openParameterWindow();
    EXPECT_EQ(os::findWindowA(nullptr, "参数"), window);
    os::Hwnd list = os::findWindowExA(window, nullptr, "SysListView32", nullptr);
    ASSERT_NE(list, nullptr);
    // In layout 2 the lift height sits at row 19, column 2, next to its name in column 1.
    EXPECT_EQ(listCell(list, 19, 2), "15.000");
    EXPECT_EQ(listCell(list, 19, 1), "回零上抬高度");
    EXPECT_EQ(listCell(list, 18, 2), "5.000");
    // A test may change a cell while the window is open, and before it opens.
    setParameterCell(19, 2, "-5");
    EXPECT_EQ(listCell(list, 19, 2), "-5");
    os::sendMessageA(window, os::wmClose, 0, 0);
    // A change made while the window is closed shows up when it is opened again, and the earlier
    // change is kept.
    setParameterCell(18, 2, "7.500");
    list = os::findWindowExA(openParameterWindow(), nullptr, "SysListView32", nullptr);
    EXPECT_EQ(listCell(list, 18, 2), "7.500");
    EXPECT_EQ(listCell(list, 19, 2), "-5");
}

} // namespace
