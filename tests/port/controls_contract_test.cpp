// Contract of the standard controls the system drives: buttons, edits, trackbars, list views.
#include "os/messages.h"
#include "os/window.h"
#include "tests/port/platform.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using contract::makeChild;
using contract::makeTopLevel;
using contract::Recorder;

// Every test gets a fresh top-level window whose messages are recorded, so notifications sent to
// the parent can be counted afterwards.
class ControlsContract : public testing::Test {
protected:
    void SetUp() override {
        // Registered before the window is made, so `top` is created with the recording class.
        contract::registerRecordingClass();
        top = makeTopLevel("Contract Controls");
    }
    void TearDown() override { os::destroyWindow(top); }

    // The BN_CLICKED notifications the parent received from `button`.
    std::size_t clicksFrom(os::Hwnd button) {
        // A notification counts only when all three match: the sender's handle in lParam,
        // BN_CLICKED in the high word of wParam and the button's control id in the low word.
        std::size_t n = 0;
        for (const auto& s : Recorder::get().of(top, os::wmCommand)) {
            if (reinterpret_cast<os::Hwnd>(s.lParam) == button &&
                os::hiWord(s.wParam) == os::bnClicked &&
                static_cast<int>(os::loWord(s.wParam)) == os::getDlgCtrlID(button)) {
                ++n;
            }
        }
        return n;
    }
    // Sends synchronously, so every notification the control raises is already recorded when this
    // returns.
    os::LResult send(os::Hwnd w, unsigned message, os::WParam wParam = 0, os::LParam lParam = 0) {
        return os::sendMessageA(w, message, wParam, lParam);
    }

    os::Hwnd top = nullptr;
};

TEST_F(ControlsContract, PushButtonClicksOnReleaseAfterPress) {
    os::Hwnd b = makeChild(top, "Button", "X+", 1001, os::bsPushButton);
    // lParam packs x in the low word and y in the high word, here the point (10, 10) inside the
    // button.
    send(b, os::wmLButtonDown, os::mkLButton, 0x000A000A);
    EXPECT_NE(send(b, os::bmGetState) & os::bstPushed, 0);
    EXPECT_EQ(clicksFrom(b), 0U); // held, not clicked yet
    send(b, os::wmLButtonUp, 0, 0x000A000A);
    EXPECT_EQ(send(b, os::bmGetState) & os::bstPushed, 0);
    EXPECT_EQ(clicksFrom(b), 1U);

    // BM_CLICK raises a click of its own; a push button holds no check state, so BM_GETCHECK stays
    // unchecked.
    send(b, os::bmClick);
    EXPECT_EQ(clicksFrom(b), 2U);
    EXPECT_EQ(send(b, os::bmGetCheck), os::bstUnchecked);
}

// NcStudio disables buttons it does not accept now; a click on one must not act.
// Wine clicks a disabled button on BM_CLICK (BN_CLICKED, and an auto check box toggles), where
// Windows does nothing: Wine's answer is expected there, so that a Wine that changes is noticed.
TEST_F(ControlsContract, DisabledButtonIgnoresClicks) {
    const bool wine = contract::onWine();
    os::Hwnd push = makeChild(top, "Button", "X+", 1001, os::bsPushButton);
    os::Hwnd autoBox = makeChild(top, "Button", "auto", 1002, os::bsAutoCheckBox);
    for (os::Hwnd b : {push, autoBox}) {
        // A zero second argument disables the button.
        os::enableWindow(b, 0);
        send(b, os::bmClick);
        EXPECT_EQ(clicksFrom(b), wine ? 1U : 0U);
        EXPECT_EQ(send(b, os::bmGetCheck),
                  wine && b == autoBox ? os::bstChecked : os::bstUnchecked);
    }
}

TEST_F(ControlsContract, AutoCheckBoxTogglesAndPlainCheckBoxLeavesItToTheOwner) {
    os::Hwnd autoBox = makeChild(top, "Button", "auto", 1, os::bsAutoCheckBox);
    os::Hwnd plainBox = makeChild(top, "Button", "plain", 2, os::bsCheckBox);
    send(autoBox, os::bmClick);
    EXPECT_EQ(send(autoBox, os::bmGetCheck), os::bstChecked);
    send(autoBox, os::bmClick);
    EXPECT_EQ(send(autoBox, os::bmGetCheck), os::bstUnchecked);
    EXPECT_EQ(clicksFrom(autoBox), 2U);

    send(plainBox, os::bmClick);
    EXPECT_EQ(send(plainBox, os::bmGetCheck), os::bstUnchecked);
    EXPECT_EQ(clicksFrom(plainBox), 1U);
    // The plain box takes its state only from the owner's BM_SETCHECK, never from a click.
    send(plainBox, os::bmSetCheck, os::bstChecked);
    EXPECT_EQ(send(plainBox, os::bmGetCheck), os::bstChecked);
}

TEST_F(ControlsContract, AutoRadioChecksItselfAndUnchecksItsSiblings) {
    os::Hwnd r[3];
    for (int i = 0; i < 3; ++i) {
        // WS_GROUP on the first button alone puts all three in one group, so checking one clears
        // the others.
        r[i] = makeChild(top, "Button", "step", 10 + i,
                         os::bsAutoRadioButton | (i == 0 ? os::wsGroup : 0));
    }
    send(r[0], os::bmSetCheck, os::bstChecked);
    send(r[1], os::bmClick);
    EXPECT_EQ(send(r[0], os::bmGetCheck), os::bstUnchecked);
    EXPECT_EQ(send(r[1], os::bmGetCheck), os::bstChecked);
    EXPECT_EQ(send(r[2], os::bmGetCheck), os::bstUnchecked);
    // A mouse press and release on r[2] acts like BM_CLICK: it moves the check and notifies once.
    send(r[2], os::wmLButtonDown, os::mkLButton, 0x000A000A);
    send(r[2], os::wmLButtonUp, 0, 0x000A000A);
    EXPECT_EQ(send(r[1], os::bmGetCheck), os::bstUnchecked);
    EXPECT_EQ(send(r[2], os::bmGetCheck), os::bstChecked);
    EXPECT_EQ(clicksFrom(r[2]), 1U);
}

TEST_F(ControlsContract, EditSelectionIsReplaced) {
    os::Hwnd e = makeChild(top, "Edit", "", 20);
    send(e, os::wmSetText, 0, reinterpret_cast<os::LParam>("12.500000"));
    EXPECT_EQ(send(e, os::wmGetTextLength), 9);

    // A start of 0 and an end of -1 select the whole text.
    send(e, os::emSetSel, 0, -1); // everything
    // Preset to 99 so that a value EM_GETSEL fails to write would show.
    os::Dword start = 99;
    os::Dword end = 99;
    send(e, os::emGetSel, reinterpret_cast<os::WParam>(&start), reinterpret_cast<os::LParam>(&end));
    EXPECT_EQ(start, 0U);
    EXPECT_EQ(end, 9U);
    EXPECT_EQ(send(e, os::emScrollCaret), 1);
    // The eight characters replace all nine, so the text becomes exactly the new string.
    send(e, os::emReplaceSel, 0, reinterpret_cast<os::LParam>("7.250000"));

    char text[64];
    send(e, os::wmGetText, sizeof text, reinterpret_cast<os::LParam>(text));
    EXPECT_STREQ(text, "7.250000");
    send(e, os::emGetSel, reinterpret_cast<os::WParam>(&start), reinterpret_cast<os::LParam>(&end));
    EXPECT_EQ(start, 8U); // the caret follows the inserted text
    EXPECT_EQ(end, 8U);

    // Selects the single character at index 1, the decimal point, which the next call replaces.
    send(e, os::emSetSel, 1, 2);
    // A wParam of 1 makes the replacement undoable; the result is the same text either way.
    send(e, os::emReplaceSel, 1, reinterpret_cast<os::LParam>("-"));
    os::getWindowTextA(e, text, sizeof text);
    EXPECT_STREQ(text, "7-250000");
}

TEST_F(ControlsContract, TrackbarArrowKeysStepWithinTheRangeAndTellTheParent) {
    os::Hwnd t = makeChild(top, "msctls_trackbar32", "Slider1", 30);
    // The low word of lParam is the minimum 0 and the high word the maximum 4; wParam 1 asks for a
    // redraw.
    send(t, os::tbmSetRange, 1, 0 | (4 << 16));
    send(t, os::tbmSetPos, 1, 3);
    EXPECT_EQ(send(t, os::tbmGetRangeMin), 0);
    EXPECT_EQ(send(t, os::tbmGetRangeMax), 4);
    EXPECT_EQ(send(t, os::tbmGetPos), 3);

    struct Step {
        int vk;
        os::LResult expected;
    };
    // Right and Down raise the position, Left and Up lower it, clamped to 0..4: from 3, Right
    // gives 4, Down stays at 4, then Left, Up, Left and Left go 3, 2, 1, 0, and the last Up stays
    // at 0.
    const Step steps[] = {{os::vkRight, 4}, {os::vkDown, 4}, {os::vkLeft, 3}, {os::vkUp, 2},
                          {os::vkLeft, 1},  {os::vkLeft, 0}, {os::vkUp, 0}};
    for (const Step& s : steps) {
        send(t, os::wmKeyDown, static_cast<os::WParam>(s.vk), 0);
        send(t, os::wmKeyUp, static_cast<os::WParam>(s.vk), 0);
        EXPECT_EQ(send(t, os::tbmGetPos), s.expected) << s.vk;
    }
    std::size_t fromSlider = 0;
    for (const auto& s : Recorder::get().of(top, os::wmHScroll)) {
        fromSlider += reinterpret_cast<os::Hwnd>(s.lParam) == t ? 1 : 0;
    }
    // At least one WM_HSCROLL per key step, as the key-down and key-up can each send one.
    EXPECT_GE(fromSlider, std::size(steps));

    // A click on the slider gives it the keyboard focus.
    send(t, os::wmLButtonDown, os::mkLButton, 16);
    send(t, os::wmLButtonUp, 0, 16);
    EXPECT_EQ(os::getFocus(), t);

    send(t, os::tbmSetRangeMax, 1, 2); // the position follows a shrinking range
    EXPECT_EQ(send(t, os::tbmGetRangeMax), 2);
    // Nine lies outside the new 0..2 range, so the position is clamped to 2.
    send(t, os::tbmSetPos, 1, 9);
    EXPECT_EQ(send(t, os::tbmGetPos), 2);
}

TEST_F(ControlsContract, ListViewHandsOutCellTextsInItsOwnProcess) {
    os::Hwnd list = makeChild(top, "SysListView32", "", 40);
    char name[] = "Name";
    char value[] = "Value";
    os::LvColumnA column{};
    column.mask = os::lvcfText | os::lvcfWidth;
    column.cx = 80;
    column.pszText = name;
    // LVM_INSERTCOLUMN answers the index the column got.
    EXPECT_EQ(send(list, os::lvmInsertColumnA, 0, reinterpret_cast<os::LParam>(&column)), 0);
    column.pszText = value;
    EXPECT_EQ(send(list, os::lvmInsertColumnA, 1, reinterpret_cast<os::LParam>(&column)), 1);

    for (int row = 0; row < 3; ++row) {
        std::string first = "row" + std::to_string(row);
        std::string second = std::to_string(row) + ".500";
        os::LvItemA item{};
        item.mask = os::lvifText;
        item.iItem = row;
        // The pointer stays valid for the synchronous send; the list view keeps its own copy of
        // the text.
        item.pszText = first.data();
        EXPECT_EQ(send(list, os::lvmInsertItemA, 0, reinterpret_cast<os::LParam>(&item)), row);
        // The same item struct then sets the second column's cell of the row just inserted.
        item.iSubItem = 1;
        item.pszText = second.data();
        EXPECT_EQ(send(list, os::lvmSetItemTextA, static_cast<os::WParam>(row),
                       reinterpret_cast<os::LParam>(&item)),
                  1);
    }

    char text[64];
    os::LvItemA get{};
    get.iSubItem = 1;
    get.pszText = text;
    get.cchTextMax = sizeof text;
    // The answer is the length copied without its zero: five for "2.500".
    EXPECT_EQ(send(list, os::lvmGetItemTextA, 2, reinterpret_cast<os::LParam>(&get)), 5);
    EXPECT_STREQ(text, "2.500");
    // Truncated to what fits with its zero. Wine fills the short buffer without the zero and
    // answers the whole length: Wine's answer is expected there, so that a Wine that changes is
    // noticed.
    const bool wine = contract::onWine();
    get.iSubItem = 0;
    // Room for two characters and the zero.
    get.cchTextMax = 3;
    EXPECT_EQ(send(list, os::lvmGetItemTextA, 1, reinterpret_cast<os::LParam>(&get)), wine ? 5 : 2);
    EXPECT_STREQ(text, wine ? "row00" : "ro"); // "row" over "2.500"
}

} // namespace
