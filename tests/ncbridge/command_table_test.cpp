// KeyBoardProc's frame and command table: what the host receives for each key, in each run
// state and context, and the state the library writes.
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

// These are symbolic receivers, because the real windows live in the fixture or in st and may
// change from case to case. They are turned into handles only when comparing.
enum Target { toMain, toBar, toDialog, toFine, toHoming, toDialogButton };

struct Expected {
    Target target;
    unsigned message;
    os::WParam wParam;
    std::uint32_t lParam;
};

// Key pairs as the host receives them.
std::vector<Expected> tap(unsigned vk) {
    // This is a plain key as the host sees it: a down and an up with lParam 0.
    return {{toMain, os::wmKeyDown, vk, 0}, {toMain, os::wmKeyUp, vk, 0}};
}
std::vector<Expected> modified(unsigned vk, std::uint32_t lParam) {
    return {{toMain, os::wmKeyDown, vk, lParam}, {toMain, os::wmKeyUp, vk, lParam}};
}
// A toolbar command reaches the control bar as one WM_COMMAND carrying the command id in both
// wParam and lParam.
std::vector<Expected> command(int id) {
    return {{toBar, os::wmCommand, static_cast<os::WParam>(id), static_cast<std::uint32_t>(id)}};
}
// This joins expected sequences so that multi-step key actions can be written as sums of taps,
// commands and raw messages.
std::vector<Expected> operator+(std::vector<Expected> a, const std::vector<Expected>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<Expected> none;

// These follow the same layout as the binding test's Ctrl+2: flags 0xC0000001 with the key's scan
// code in bits 16-23, here 0x43 for F9, 0x41 for F7 and 0x02 for '1'.
constexpr std::uint32_t shiftF9 = 0xC0430001;
constexpr std::uint32_t f7Modified = 0xC0410001;
constexpr std::uint32_t ctrl1 = 0xC0020001;

class CommandTableTest : public LibraryTest {
protected:
    // Every case needs a bound host, because an unset st.hostMainWindow makes KeyBoardProc do
    // nothing (see NothingHappensUnboundOrUnmapped).
    void SetUp() override {
        LibraryTest::SetUp();
        bindHost();
    }

    // Entries such as toDialog and toFine read st at call time. resolved() must therefore run
    // after the case has set up its windows, or it yields stale or null handles.
    os::Hwnd resolve(Target target) const {
        switch (target) {
        case toMain:
            return host.main;
        case toBar:
            return host.controlBar;
        case toDialog:
            return st.activeDialog;
        case toFine:
            return st.fineJogWindow;
        case toHoming:
            return st.homingWindow;
        case toDialogButton:
            return dialogButton;
        }
        return nullptr;
    }

    std::vector<Posted> resolved(const std::vector<Expected>& expected) const {
        std::vector<Posted> result;
        for (const Expected& e : expected) {
            result.push_back({resolve(e.target), e.message, e.wParam, e.lParam});
        }
        return result;
    }

    // This is the button a confirm key is expected to click. It is set for each case according to
    // the context.
    os::Hwnd dialogButton = nullptr;
};

// Fields: version goes to SetVer, run forms the low two bits of pendantStatus, context and
// dialogKind are written to st before the call, and each "After" field is checked after it.
struct RunKeyCase {
    const char* name;
    int key;
    int version;
    int run;
    int context;
    int dialogKind;
    std::vector<Expected> posts;
    int runAfter;
    int contextAfter;
    int holdAfter; // contextHoldCount; starts at 3
    int result;
    std::uint64_t ms; // the call's own pauses
};

// Taps cost 20 ms each and commands cost none. For example, "2 running" taps Pause and moves run
// from 1 to 2, while "2 paused" taps F9 and moves it back to 1. For key 3 while running, version 0
// sends 32829, version 1 sends 32847, and any other version falls back to tapping F11.
const RunKeyCase runKeyCases[] = {
    {"1 idle", 1, 0, 0, 0, 0, tap(os::vkF11), 0, 0, 3, 0, 20},
    {"1 running", 1, 0, 1, 0, 0, tap(os::vkF11), 0, 0, 3, 0, 20},
    {"1 paused in pendant run", 1, 0, 2, 2, 2, tap(os::vkF11), 0, 0, 0, 0, 20},
    {"1 in homing dialog", 1, 0, 1, 5, 5, tap(os::vkF11), 0, 5, 3, 0, 20},
    {"1 under a message box", 1, 0, 1, 0, 64, none, 1, 0, 3, 0, 0},
    {"1 in fine-jog window", 1, 0, 1, 6, 6, none, 1, 6, 3, 0, 0},
    {"2 idle", 2, 0, 0, 0, 0, tap(os::vkF9), 1, 0, 3, 0, 20},
    {"2 idle in pendant run", 2, 0, 0, 2, 2, tap(os::vkF9), 1, 0, 0, 0, 20},
    {"2 running", 2, 0, 1, 0, 0, tap(os::vkPause), 2, 0, 3, 0, 20},
    {"2 paused", 2, 0, 2, 0, 0, tap(os::vkF9), 1, 0, 3, 0, 20},
    {"2 paused in pendant run keeps it", 2, 0, 2, 2, 2, tap(os::vkF9), 1, 2, 3, 0, 20},
    {"3 idle", 3, 0, 0, 0, 0, modified(os::vkF9, shiftF9), 1, 0, 3, 0, 20},
    {"3 running, version 0", 3, 0, 1, 0, 0, command(32829), 0, 0, 0, 0, 0},
    {"3 paused, version 1", 3, 1, 2, 2, 2, command(32847), 0, 0, 0, 0, 0},
    {"3 running, unknown version", 3, 2, 1, 0, 0, tap(os::vkF11), 0, 0, 0, 0, 20},
    {"4 idle", 4, 0, 0, 0, 0, modified(os::vkF7, f7Modified), 0, 2, 4, 0, 20},
    {"4 running, version 0", 4, 0, 1, 0, 0, command(32821), 2, 0, 3, 0, 0},
    {"4 running, version 1", 4, 1, 1, 0, 0, command(32838), 2, 0, 3, 0, 0},
    {"4 running, unknown version", 4, 2, 1, 0, 0, tap(os::vkF2), 2, 0, 3, 0, 20},
    {"4 paused in pendant run, version 0", 4, 0, 2, 2, 2, command(32826), 1, 2, 3, 0, 0},
    {"4 paused in pendant run, unknown", 4, 2, 2, 2, 2, tap(os::vkF9), 1, 2, 3, 0, 20},
    {"4 paused outside a pendant run", 4, 0, 2, 0, 0, none, 2, 0, 3, 0, 0},
    {"4 in homing dialog", 4, 0, 1, 5, 5, none, 1, 5, 3, 0, 0},
    {"28 idle", 28, 0, 0, 0, 0, modified(os::vkF7, f7Modified), 0, 0, 3, 0, 20},
    {"28 running", 28, 0, 1, 0, 0, command(32821), 2, 0, 3, 0, 0},
    {"28 paused in pendant run", 28, 1, 2, 2, 2, command(32844), 1, 2, 3, 0, 0},
    {"12 idle", 12, 0, 0, 0, 0, tap(os::vkF7), 0, 1, 4, 0, 0},
    {"12 running: busy", 12, 0, 1, 0, 0, none, 1, 0, 3, 1, 0},
    {"12 under a message box", 12, 0, 0, 0, 64, none, 0, 0, 3, 0, 0},
    {"25 any state", 25, 0, 1, 6, 128, tap(os::vkF2), 1, 6, 3, 0, 20},
    {"5 idle", 5, 0, 0, 0, 0,
     std::vector<Expected>{{toMain, os::wmKeyDown, os::vkF4, 0},
                           {toMain, os::wmSysKeyDown, 'O', 0x20000000}} +
         tap('B'),
     0, 0, 3, 0, 80},
    {"5 running: busy", 5, 0, 1, 0, 0, none, 1, 0, 3, 1, 0},
    {"5 in fine-jog window", 5, 0, 1, 6, 6, none, 1, 6, 3, 0, 0},
    {"15 running", 15, 0, 1, 0, 0,
     modified('1', ctrl1) + std::vector<Expected>{{toMain, os::wmSysKeyDown, 'O', 0x20000000}} +
         tap('J'),
     1, 0, 3, 0, 80},
    {"15 idle", 15, 0, 0, 0, 0, none, 0, 0, 3, 0, 0},
    {"15 in fine-jog window", 15, 0, 1, 6, 6, none, 1, 6, 3, 0, 0},
};

TEST_F(CommandTableTest, RunControlAndMenuKeys) {
    for (const RunKeyCase& c : runKeyCases) {
        SetVer(c.version);
        // The bits above the run state are set to 0x14 and must come back unchanged, so that a key
        // action can only alter the low two bits.
        st.pendantStatus = 0x14 | c.run; // the other bits are kept
        st.hostContext = c.context;
        st.dialogKind = c.dialogKind;
        st.contextHoldCount = 3;
        st.lastKeyCode = 0;
        st.jogPanelBound = 1;
        const std::size_t before = ossim::eventCount();
        const std::uint64_t start = ossim::now();

        // 256 is a press and 257 a release. The return value is 1 only where the key was refused,
        // as in "busy".
        EXPECT_EQ(KeyBoardProc(256, static_cast<unsigned>(c.key)), c.result) << c.name;
        EXPECT_EQ(ossim::now() - start, c.ms) << c.name;

        EXPECT_EQ(postedSince(before), resolved(c.posts)) << c.name << "\n" << logSince(before);
        EXPECT_EQ(st.pendantStatus, 0x14 | c.runAfter) << c.name;
        EXPECT_EQ(st.hostContext, c.contextAfter) << c.name;
        EXPECT_EQ(st.contextHoldCount, c.holdAfter) << c.name;
        // Keys that may change the host's view make the next jog or step key bind again.
        const bool acted = (c.key == 4 || c.key == 28)
                               ? c.context < 5 && c.context == c.dialogKind
                               : !c.posts.empty() && c.key != 5 && c.key != 12;
        EXPECT_EQ(st.jogPanelBound, acted ? 0 : 1) << c.name;
    }
}

// Key 3 while running would send a toolbar command. With the toolbar gone it posts nothing, yet
// the run bits still fall to 0.
TEST_F(CommandTableTest, CommandIdNeedsAToolbarInTheControlBar) {
    os::destroyWindow(os::findWindowExA(host.controlBar, nullptr, "ToolbarWindow32", nullptr));
    st.pendantStatus = 1;
    const std::size_t before = ossim::eventCount();
    EXPECT_EQ(KeyBoardProc(256, 3), 0);
    EXPECT_TRUE(postedSince(before).empty()) << logSince(before);
    EXPECT_EQ(st.pendantStatus & 3, 0);
}

// Entry checks that run before the command table, each set up by hand on the fixture's state.
TEST_F(CommandTableTest, EntryRules) {
    // A release right after EnableMap carries key 0, which equals the forgotten last key.
    EXPECT_EQ(KeyBoardProc(257, 0), 1);

    // Key 1 records no last key: pressed twice, it acts twice.
    st.pendantStatus = 1;
    std::size_t before = ossim::eventCount();
    EXPECT_EQ(KeyBoardProc(256, 1), 0);
    EXPECT_EQ(KeyBoardProc(256, 1), 0);
    EXPECT_EQ(postedSince(before), resolved(tap(os::vkF11) + tap(os::vkF11)));

    // A navigation code wins over the key and is not dropped as a repeat.
    st.lastKeyCode = 1;
    before = ossim::eventCount();
    // Bits 16 and up carry a navigation code that takes precedence over the key in the low byte.
    // It is acted on even though the low byte equals lastKeyCode, and the call still returns 1.
    EXPECT_EQ(KeyBoardProc(256, (45u << 16) | 1u), 1);
    EXPECT_EQ(postedSince(before), resolved(tap(os::vkEscape)));

    // The second key number counts when the first is 0.
    st.pendantStatus = 0;
    before = ossim::eventCount();
    // Bits 8-15 hold a second key number, used only when the low byte is 0. It is recorded in
    // st.pressedKeyCode.
    EXPECT_EQ(KeyBoardProc(256, 12u << 8), 0);
    EXPECT_EQ(postedSince(before), resolved(tap(os::vkF7)));
    EXPECT_EQ(st.pressedKeyCode, 12);

    // A repeated key is dropped but its press time is renewed.
    st.lastKeyCode = 30;
    // The 100 ms pause makes the tick count differ from any earlier one, so the renewed
    // lastKeyTick can be told apart from the old value.
    os::sleep(100);
    EXPECT_EQ(KeyBoardProc(256, 30), 1);
    EXPECT_EQ(st.lastKeyTick, os::getTickCount());
    EXPECT_EQ(st.lastKeyCode, 30);
}

// Neither a disabled map nor a missing host posts or changes the run state. Both set lastKeyCode
// to 255, so the next real key is never taken for a repeat.
TEST_F(CommandTableTest, NothingHappensUnboundOrUnmapped) {
    st.pendantStatus = 0;
    EnableMap(0);
    std::size_t before = ossim::eventCount();
    EXPECT_EQ(KeyBoardProc(256, 2), 0);
    EXPECT_EQ(st.lastKeyCode, 255);
    EnableMap(1);
    st.hostMainWindow = nullptr;
    EXPECT_EQ(KeyBoardProc(256, 2), 0);
    EXPECT_EQ(st.lastKeyCode, 255);
    EXPECT_TRUE(postedSince(before).empty()) << logSince(before);
    EXPECT_EQ(st.pendantStatus, 0);
}

// Key 16 clicks the position panel's ON/OFF button with wParam 1 and lParam 16. Once an OFF button
// exists beside ON, OFF is the one clicked.
TEST_F(CommandTableTest, OffOnButton) {
    os::Hwnd on = addChild(host.positionPanel, "Button", "ON");
    std::size_t before = ossim::eventCount();
    KeyBoardProc(256, 16);
    const std::vector<Posted> clickOn = {{on, os::wmLButtonDown, 1, 16},
                                         {on, os::wmLButtonUp, 1, 16}};
    EXPECT_EQ(postedSince(before), clickOn);

    os::Hwnd off = addChild(host.positionPanel, "Button", "OFF");
    before = ossim::eventCount();
    KeyBoardProc(256, 16);
    const std::vector<Posted> clickOff = {{off, os::wmLButtonDown, 1, 16},
                                          {off, os::wmLButtonUp, 1, 16}};
    EXPECT_EQ(postedSince(before), clickOff);

    // In the fine-jog window (6, 6) and under a message box (0, 64), key 16 clicks nothing.
    for (auto [context, kind] : {std::pair{6, 6}, std::pair{0, 64}}) {
        st.hostContext = context;
        st.dialogKind = kind;
        before = ossim::eventCount();
        KeyBoardProc(256, 16);
        EXPECT_TRUE(postedSince(before).empty()) << "context " << context << " kind " << kind;
    }
}

// Key 22 confirms and key 23 cancels. What they post depends on hostContext and dialogKind alone,
// and ms defaults to 0 because most answers involve no taps.
struct DialogKeyCase {
    const char* name;
    int key;
    int context;
    int dialogKind;
    std::vector<Expected> posts;
    std::uint64_t ms = 0; // the call's own pauses
};

// WM_COMMAND ids use the standard dialog results: a Yes/No box gets 6 then 1 to confirm and 7 then
// 2 to cancel. Only the OK/Cancel confirm taps Return first, which adds its 20 ms.
const DialogKeyCase dialogKeyCases[] = {
    {"confirm in fine-jog window, before a Yes/No box", 22, 6, 128,
     std::vector<Expected>{{toFine, os::wmKeyDown, os::vkReturn, 0},
                           {toFine, os::wmKeyUp, os::vkReturn, 0},
                           {toFine, os::wmCommand, 1, 0}}},
    {"confirm Yes/No box", 22, 0, 128,
     std::vector<Expected>{{toDialog, os::wmCommand, 6, 0}, {toDialog, os::wmCommand, 1, 0}}},
    {"confirm tool-length dialog", 22, 2, 64,
     std::vector<Expected>{{toDialogButton, os::bmClick, 0, 0},
                           {toDialogButton, os::bmClick, 0, 0}}},
    {"confirm OK/Cancel box", 22, 0, 64,
     std::vector<Expected>{{toDialog, os::wmKeyDown, os::vkReturn, 0},
                           {toDialog, os::wmKeyUp, os::vkReturn, 0},
                           {toDialog, os::wmCommand, 6, 0},
                           {toDialog, os::wmCommand, 1, 0}},
     20},
    {"confirm homing dialog", 22, 5, 5, std::vector<Expected>{{toDialogButton, os::bmClick, 0, 0}}},
    {"confirm in main view", 22, 0, 0, none},
    {"cancel fine-jog window", 23, 6, 64, std::vector<Expected>{{toFine, os::wmClose, 0, 0}}},
    {"cancel Yes/No box", 23, 0, 128,
     std::vector<Expected>{{toDialog, os::wmCommand, 7, 0}, {toDialog, os::wmCommand, 2, 0}}},
    {"cancel OK/Cancel box", 23, 0, 64,
     std::vector<Expected>{{toDialog, os::wmCommand, 7, 0}, {toDialog, os::wmCommand, 2, 0}}},
    {"cancel homing dialog", 23, 5, 5, std::vector<Expected>{{toHoming, os::wmClose, 0, 0}}},
    {"cancel in main view", 23, 0, 0, none},
};

// The homing window holds two buttons so that the all-axes one must be picked by caption. The
// tool-length dialog likewise holds two buttons, and only the second is expected to be clicked.
TEST_F(CommandTableTest, ConfirmAndCancelAnswerTheContext) {
    auto topLevel = [](const char* caption) {
        return os::createWindowExA(0, "#32770", caption, os::wsPopup, 0, 0, 100, 100, nullptr, 0,
                                   nullptr, nullptr);
    };
    st.fineJogWindow = topLevel("微调");
    st.homingWindow = topLevel("回机械原点");
    addChild(st.homingWindow, "Button", "X轴");
    os::Hwnd allAxes = addChild(st.homingWindow, "Button", "全部轴(&A)");
    st.activeDialog = topLevel("对刀：自动校对刀杆长度");
    addChild(st.activeDialog, "Button", "确定");
    os::Hwnd afterToolChange = addChild(st.activeDialog, "Button", "换刀后继续");

    for (const DialogKeyCase& c : dialogKeyCases) {
        st.hostContext = c.context;
        st.dialogKind = c.dialogKind;
        st.lastKeyCode = 0;
        // Context 5 is the homing dialog, whose confirm clicks the all-axes button. Every other
        // context that clicks a button uses the tool-length dialog's button.
        dialogButton = c.context == 5 ? allAxes : afterToolChange;
        const std::size_t before = ossim::eventCount();
        const std::uint64_t start = ossim::now();
        EXPECT_EQ(KeyBoardProc(256, static_cast<unsigned>(c.key)), 0) << c.name;
        EXPECT_EQ(postedSince(before), resolved(c.posts)) << c.name << "\n" << logSince(before);
        EXPECT_EQ(ossim::now() - start, c.ms) << c.name;
    }
}

// This test leaves st.fineJogWindow, st.homingWindow and st.activeDialog unset. The matching
// captions exist only on top-level buttons, which must not be found.
TEST_F(CommandTableTest, ConfirmAndCancelWithoutTheirWindows) {
    // Contexts whose window is unknown post nothing, and never search the top-level windows.
    os::createWindowExA(0, "Button", "换刀后继续", os::wsPopup, 0, 0, 1, 1, nullptr, 0, nullptr,
                        nullptr);
    os::createWindowExA(0, "Button", "全部轴", os::wsPopup, 0, 0, 1, 1, nullptr, 0, nullptr,
                        nullptr);
    // These pairs cover the same contexts as the table above: fine-jog, Yes/No, tool-length,
    // OK/Cancel and homing, each tried with both confirm and cancel.
    const std::pair<int, int> contexts[] = {{6, 0}, {0, 128}, {2, 64}, {0, 64}, {5, 5}};
    for (auto [context, kind] : contexts) {
        st.hostContext = context;
        st.dialogKind = kind;
        for (unsigned key : {22u, 23u}) {
            st.lastKeyCode = 0;
            const std::size_t before = ossim::eventCount();
            KeyBoardProc(256, key);
            EXPECT_TRUE(postedSince(before).empty())
                << "key " << key << " context " << context << "\n"
                << logSince(before);
        }
    }
}

} // namespace
} // namespace ncbridge_test
