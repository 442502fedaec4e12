// The key injection primitives: posted keys, keys under a marked modifier, the jog's held Ctrl,
// navigation keys by SendInput or by post.
#include "library_fixture.h"

#include "ncbridge/actions/key_primitives.h"
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace ncbridge_test {
namespace {

class KeyPrimitivesTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        st.hostMainWindow = host.main;
        mark = ossim::eventCount();
    }
    bool ctrlDown() { return (os::getKeyState(os::vkControl) & 0x8000) != 0; }
};

struct ModifierCase {
    unsigned modifier;
    unsigned key;
    std::uint32_t lParam; // scan code of the key in bits 16-23 | 0xC0000001
    const char* marked;
};

const ModifierCase modifierCases[] = {
    {os::vkShift, os::vkF9, 0xC0430001, "Shift"},
    {os::vkControl, os::vkF7, 0xC0410001, "Ctrl"},
    {os::vkShift, os::vkF7, 0xC0410001, "Shift"},
};

TEST_F(KeyPrimitivesTest, TapWithModifierMarksTheModifierForThePairOnly) {
    for (const ModifierCase& c : modifierCases) {
        const std::size_t before = ossim::eventCount();
        const std::uint64_t start = ossim::now();
        ncbridge::tapWithModifier(c.modifier, c.key);
        const std::vector<Posted> expected = {
            {host.main, os::wmKeyDown, c.key, c.lParam},
            {host.main, os::wmKeyUp, c.key, c.lParam},
        };
        EXPECT_EQ(postedSince(before), expected) << logSince(before);
        for (const ossim::Event& event : ossim::eventsSince(before)) {
            if (event.kind == ossim::EventKind::post) {
                EXPECT_NE(event.modifiers.find(c.marked), std::string::npos)
                    << ossim::describe(event);
            }
        }
        EXPECT_EQ(ossim::now() - start, 20u);
        EXPECT_EQ(os::getKeyState(static_cast<int>(c.modifier)) & 0x8000, 0);
    }
}

TEST_F(KeyPrimitivesTest, TapWithModifierPostsNothingWithoutKeyboardState) {
    ossim::failCalls("getKeyboardState", 1);
    ncbridge::tapWithModifier(os::vkShift, os::vkF9);
    EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);
}

struct JogCtrlCase {
    std::uint8_t latch;
    int posted;
    bool on;
    int expect; // 0 nothing, 1 Ctrl down, 2 Ctrl up
};

const JogCtrlCase jogCtrlCases[] = {
    {1, 0, true, 1}, {1, 1, true, 1},  {1, 0, false, 2}, {1, 1, false, 2},
    {0, 1, true, 2}, {0, 1, false, 2}, {0, 0, true, 0},  {0, 0, false, 0},
};

TEST_F(KeyPrimitivesTest, SetJogCtrlInEachLatchAndPostedState) {
    for (const JogCtrlCase& c : jogCtrlCases) {
        st.ctrlJogLatch = c.latch;
        st.ctrlDownPosted = c.posted;
        const std::size_t before = ossim::eventCount();
        ncbridge::setJogCtrl(c.on);
        std::vector<Posted> expected;
        if (c.expect == 1) {
            expected.push_back({host.main, os::wmKeyDown, os::vkControl, 0x011D0001});
        } else if (c.expect == 2) {
            expected.push_back({host.main, os::wmKeyUp, os::vkControl, 0xC11D0001});
        }
        const std::string label = "latch " + std::to_string(c.latch) + " posted " +
                                  std::to_string(c.posted) + (c.on ? " on" : " off");
        EXPECT_EQ(postedSince(before), expected) << label << "\n" << logSince(before);
        if (c.expect != 0) {
            EXPECT_EQ(st.ctrlDownPosted, c.expect == 1 ? 1 : 0) << label;
            EXPECT_EQ(ctrlDown(), c.expect == 1) << label;
        } else {
            EXPECT_EQ(st.ctrlDownPosted, c.posted) << label;
        }
    }
}

TEST_F(KeyPrimitivesTest, SetJogCtrlPostsCtrlDownEvenWithoutKeyboardState) {
    st.ctrlJogLatch = 1;
    ossim::failCalls("getKeyboardState", 1);
    ncbridge::setJogCtrl(true);
    const std::vector<Posted> expected = {{host.main, os::wmKeyDown, os::vkControl, 0x011D0001}};
    EXPECT_EQ(postedSince(mark), expected);
    EXPECT_EQ(st.ctrlDownPosted, 1);
}

struct NavigationCase {
    int code;
    int dialogKind;
    unsigned virtualKey;
};

const NavigationCase navigationCases[] = {
    {40, 0, os::vkUp},   {41, 0, os::vkDown},  {42, 0, os::vkLeft},   {43, 0, os::vkRight},
    {42, 64, os::vkTab}, {43, 128, os::vkTab}, {45, 0, os::vkEscape}, {46, 0, os::vkReturn},
};

std::vector<std::pair<unsigned, bool>> injectedSince(std::size_t mark) {
    std::vector<std::pair<unsigned, bool>> result; // virtual key, key up
    for (const ossim::Event& event : ossim::eventsSince(mark)) {
        if (event.kind == ossim::EventKind::input) {
            result.emplace_back(static_cast<unsigned>(event.wParam), event.message == os::wmKeyUp);
        }
    }
    return result;
}

TEST_F(KeyPrimitivesTest, NavigationKeysArePostedToTheMainWindow) {
    for (const NavigationCase& c : navigationCases) {
        st.dialogKind = c.dialogKind;
        const std::size_t before = ossim::eventCount();
        const std::uint64_t start = ossim::now();
        EXPECT_TRUE(ncbridge::injectNavigationKey(c.code));
        const std::vector<Posted> expected = {
            {host.main, os::wmKeyDown, c.virtualKey, 0},
            {host.main, os::wmKeyUp, c.virtualKey, 0},
        };
        EXPECT_EQ(postedSince(before), expected) << "code " << c.code;
        EXPECT_EQ(ossim::now() - start, 20u);
    }
}

TEST_F(KeyPrimitivesTest, NavigationKeysGoByInputWhileADialogIsActive) {
    os::Hwnd dialog = os::createWindowExA(0, "#32770", "提示", os::wsPopup | os::wsVisible, 0, 0,
                                          100, 100, nullptr, 0, nullptr, nullptr);
    os::Hwnd ok = addChild(dialog, "Button", "确定", os::idOk);
    os::setForegroundWindow(dialog);
    os::setFocus(ok);
    st.activeDialog = dialog;
    for (const NavigationCase& c : navigationCases) {
        st.dialogKind = c.dialogKind;
        const std::size_t before = ossim::eventCount();
        EXPECT_TRUE(ncbridge::injectNavigationKey(c.code));
        const std::vector<std::pair<unsigned, bool>> expected = {{c.virtualKey, false},
                                                                 {c.virtualKey, true}};
        EXPECT_EQ(injectedSince(before), expected) << "code " << c.code << "\n" << logSince(before);
        EXPECT_TRUE(postedSince(before).empty()) << "code " << c.code;
    }
}

TEST_F(KeyPrimitivesTest, MenuNavigationAlwaysPostsToTheMainWindow) {
    st.activeDialog = host.statusDialog;
    EXPECT_TRUE(ncbridge::injectNavigationKey(44));
    const std::vector<Posted> expected = {
        {host.main, os::wmKeyDown, os::vkF4, 0},
        {host.main, os::wmKeyUp, os::vkF4, 0},
        {host.main, os::wmSysKeyDown, 'O', 0x20000000},
    };
    EXPECT_EQ(postedSince(mark), expected);
    EXPECT_TRUE(injectedSince(mark).empty());
    EXPECT_EQ(ossim::now(), 40u);

    EXPECT_FALSE(ncbridge::injectNavigationKey(47));
    EXPECT_FALSE(ncbridge::injectNavigationKey(39));
    EXPECT_EQ(postedSince(mark).size(), expected.size());
}

TEST_F(KeyPrimitivesTest, SendKeyInputsSendsOneToFourRecords) {
    os::setForegroundWindow(host.main);
    os::setFocus(host.main);
    for (auto& input : ncbridge::keyInputs) {
        input = os::Input{};
        input.type = os::inputKeyboard;
        input.ki.wVk = os::vkReturn;
    }
    for (int count : {0, 5, -1}) {
        ncbridge::sendKeyInputs(count);
    }
    EXPECT_TRUE(injectedSince(mark).empty());
    ncbridge::sendKeyInputs(4);
    EXPECT_EQ(injectedSince(mark).size(), 4u);
}

} // namespace
} // namespace ncbridge_test
