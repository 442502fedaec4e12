// What the desktop writes to the event log: posts and sends with the target's label and the
// poster's modifier keys, keyboard state changes, injected input; and forced keyboard failures.
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ossim::EventKind;

// Reinterprets a u8 literal as plain bytes, so it compares with the simulation's UTF-8 labels
// whatever the narrow character set.
std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Keeps only the events of one kind, in their logged order.
std::vector<ossim::Event> ofKind(const std::vector<ossim::Event>& events, EventKind kind) {
    std::vector<ossim::Event> out;
    for (const auto& e : events) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

// Read-modify-write of the calling thread's keyboard state, where 0x80 marks a key as down. A
// failed ASSERT here returns only from this helper.
void setKey(int vk, unsigned char value) {
    unsigned char keys[256];
    ASSERT_EQ(os::getKeyboardState(keys), 1);
    keys[vk] = value;
    ASSERT_EQ(os::setKeyboardState(keys), 1);
}

// A top-level window and a Button child with id 1001, giving labels of both forms: class plus
// caption, and class plus caption plus id.
struct DesktopLog : testing::Test {
    void SetUp() override {
        contract::registerRecordingClass();
        top = contract::makeTopLevel("主窗口");
        button = contract::makeChild(top, "Button", "X轴", 1001);
        ASSERT_NE(button, nullptr);
    }
    os::Hwnd top = nullptr;
    os::Hwnd button = nullptr;
};

// Modifiers are taken from the poster's keyboard state when it posts, and only for key messages.
// The first post sees Ctrl, the second Ctrl+Shift. The click and the F9 post come after both keys
// were released, so they show none.
TEST_F(DesktopLog, PostsCarryTheLabelAndTheModifiersHeldByThePoster) {
    std::size_t mark = ossim::eventCount();
    setKey(os::vkControl, 0x80);
    os::postMessageA(top, os::wmKeyDown, '2', 0x00030001);
    setKey(os::vkShift, 0x80);
    os::postMessageA(top, os::wmKeyUp, '2', 0xC0030001);
    setKey(os::vkControl, 0);
    setKey(os::vkShift, 0);
    os::postMessageA(button, os::bmClick, 0, 0);
    os::postMessageA(button, os::wmKeyDown, os::vkF9, 0);
    // A send is logged as its own kind, so it is not counted among the four posts.
    os::sendMessageA(button, os::bmGetCheck, 0, 0);

    auto log = ossim::eventsSince(mark);
    auto posts = ofKind(log, EventKind::post);
    ASSERT_EQ(posts.size(), 4U);
    EXPECT_EQ(posts[0].window, top);
    EXPECT_EQ(posts[0].message, os::wmKeyDown);
    EXPECT_EQ(posts[0].wParam, static_cast<os::WParam>('2'));
    EXPECT_EQ(posts[0].lParam, 0x00030001);
    EXPECT_EQ(posts[0].text, std::string(contract::recordingClass) + " \"主窗口\"");
    EXPECT_EQ(posts[0].modifiers, "Ctrl");
    EXPECT_EQ(posts[1].modifiers, "Ctrl+Shift");
    EXPECT_EQ(posts[2].text, "Button \"X轴\" #1001");
    EXPECT_EQ(posts[2].modifiers, ""); // not a key message
    EXPECT_EQ(posts[3].modifiers, "");

    auto sends = ofKind(log, EventKind::send);
    ASSERT_EQ(sends.size(), 1U);
    EXPECT_EQ(sends[0].message, os::bmGetCheck);
    EXPECT_EQ(sends[0].text, "Button \"X轴\" #1001");

    auto states = ofKind(log, EventKind::keyState);
    // Each of the four setKey calls logs one state change. The state text puts Shift before Ctrl,
    // unlike the post modifiers.
    ASSERT_EQ(states.size(), 4U);
    EXPECT_EQ(states[0].text, "Ctrl");
    EXPECT_EQ(states[1].text, "Shift+Ctrl");
    // After Shift is released, nothing is held.
    EXPECT_EQ(states[3].text, "");

    EXPECT_EQ(ossim::windowLabel(button), utf8(u8"Button \"X轴\" #1001"));
}

TEST_F(DesktopLog, NothingIsLoggedForADeadWindow) {
    // Only the parent is destroyed, so the checks below rely on the child going with it. Then both
    // calls return 0 and log nothing.
    os::destroyWindow(top);
    std::size_t mark = ossim::eventCount();
    EXPECT_EQ(os::postMessageA(button, os::bmClick, 0, 0), 0);
    EXPECT_EQ(os::sendMessageA(button, os::bmClick, 0, 0), 0);
    EXPECT_TRUE(ossim::eventsSince(mark).empty());
}

TEST_F(DesktopLog, ForcedKeyboardStateFailureLeavesTheBufferAlone) {
    setKey(os::vkControl, 0x80);
    // Fails only the next getKeyboardState call. The buffer must keep its zero rather than the
    // held Ctrl, and the call after that succeeds again.
    ossim::failCalls("getKeyboardState", 1);
    unsigned char keys[256] = {};
    EXPECT_EQ(os::getKeyboardState(keys), 0);
    EXPECT_EQ(keys[os::vkControl], 0);
    EXPECT_EQ(os::getKeyboardState(keys), 1);
    EXPECT_EQ(keys[os::vkControl], 0x80);
}

// Injected input goes to the foreground window's thread even though focus cannot cross threads.
// The Escape down arrives with lParam 0x00010001: repeat count 1 in the low word, scan code 1 in
// bits 16–23.
TEST_F(DesktopLog, InputGoesToTheForegroundWindowWhenItsThreadHasNoFocus) {
    os::Hwnd host = nullptr;
    contract::UiThread ui([&] { host = contract::makeTopLevel("参数"); });
    ASSERT_EQ(os::setForegroundWindow(host), 1);
    EXPECT_EQ(os::setFocus(host), nullptr); // another thread's window cannot take our focus
    std::size_t mark = ossim::eventCount();
    os::Input key{};
    key.type = os::inputKeyboard;
    key.ki.wVk = os::vkEscape;
    ASSERT_EQ(os::sendInput(1, &key, sizeof key), 1U);
    // The host thread's keyboard state follows the input; this thread's does not.
    EXPECT_NE(os::sendMessageA(host, contract::askKeyDown, os::vkEscape, 0), 0);
    EXPECT_FALSE(os::getKeyState(os::vkEscape) < 0);

    auto inputs = ofKind(ossim::eventsSince(mark), EventKind::input);
    ASSERT_EQ(inputs.size(), 1U);
    EXPECT_EQ(inputs[0].window, host);
    EXPECT_EQ(inputs[0].message, os::wmKeyDown);
    EXPECT_EQ(inputs[0].lParam, 0x00010001);
    EXPECT_EQ(inputs[0].text, std::string(contract::recordingClass) + " \"参数\"");
    ui.stop(); // the host thread handles the key before its quit message
    // The recording class shows the key was handled once, on the host thread.
    auto seen = contract::Recorder::get().of(host, os::wmKeyDown);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].thread, ui.id());
}

} // namespace
