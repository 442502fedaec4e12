// Contract of keyboard state and injected input: attached threads share one keyboard state,
// and SendInput reaches the focus window of the foreground thread.
#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

namespace {

using contract::askKeyDown;
using contract::askSetKey;
using contract::makeChild;
using contract::makeTopLevel;
using contract::Recorder;
using contract::UiThread;

// Fixture for the keyboard checks: before each test it registers the recording class, so windows
// from makeTopLevel and makeChild log what they receive into a Recorder that starts empty.
class InputContract : public testing::Test {
protected:
    void SetUp() override { contract::registerRecordingClass(); }

    // Changes one key in the calling thread's keyboard state: it reads all 256 bytes, changes one
    // and writes them back, so every other key keeps its state. A value of 0x80 sets the high bit,
    // which getKeyState reports as negative, meaning down; 0 means up.
    static void setKey(int vk, unsigned char value) {
        unsigned char keys[256];
        ASSERT_EQ(os::getKeyboardState(keys), 1);
        keys[vk] = value;
        ASSERT_EQ(os::setKeyboardState(keys), 1);
    }
    // Asks the host window's own thread whether it sees the key down. The message is synchronous,
    // and the recording class answers it from that thread's keyboard state; nonzero means down.
    static bool hostSeesDown(os::Hwnd hostWindow, int vk) {
        return os::sendMessageA(hostWindow, askKeyDown, static_cast<os::WParam>(vk), 0) != 0;
    }
};

// Before attaching, a key set here is not seen by the host thread. After attachThreadInput, both
// threads read and write one state in both directions, and detaching splits them again.
TEST_F(InputContract, AttachedThreadsShareOneKeyboardState) {
    os::Hwnd host = nullptr;
    UiThread ui([&] { host = makeTopLevel("Contract Input Host"); });

    setKey(os::vkControl, 0x80);
    EXPECT_TRUE(os::getKeyState(os::vkControl) < 0);
    EXPECT_FALSE(hostSeesDown(host, os::vkControl)); // each thread has its own state

    // A nonzero last argument joins this thread's input to the UI thread's; 1 means it succeeded.
    ASSERT_EQ(os::attachThreadInput(os::getCurrentThreadId(), ui.id(), 1), 1);
    // Set again after attaching, so the write lands in the shared state that the host reads.
    setKey(os::vkControl, 0x80);
    EXPECT_TRUE(hostSeesDown(host, os::vkControl));
    setKey(os::vkControl, 0);
    EXPECT_FALSE(hostSeesDown(host, os::vkControl));
    // Both ways: what the host thread sets, this thread reads.
    os::sendMessageA(host, askSetKey, static_cast<os::WParam>(os::vkShift), 0x80);
    EXPECT_TRUE(os::getKeyState(os::vkShift) < 0);
    os::sendMessageA(host, askSetKey, static_cast<os::WParam>(os::vkShift), 0);
    EXPECT_FALSE(os::getKeyState(os::vkShift) < 0);

    // The same pair with 0 as the last argument detaches them.
    EXPECT_EQ(os::attachThreadInput(os::getCurrentThreadId(), ui.id(), 0), 1);
    setKey(os::vkMenu, 0x80);
    EXPECT_FALSE(hostSeesDown(host, os::vkMenu)); // detached: separate again
    setKey(os::vkMenu, 0);
    // Attaching a thread to itself is refused with 0.
    EXPECT_EQ(os::attachThreadInput(os::getCurrentThreadId(), os::getCurrentThreadId(), 1), 0);
}

// The UI thread makes a top-level window with a child field, brings the window to the foreground
// and gives the field focus. Keys injected from this thread must reach the field on the UI thread,
// not its parent.
TEST_F(InputContract, SendInputReachesTheFocusWindowOfTheForegroundThread) {
    os::Hwnd host = nullptr;
    os::Hwnd field = nullptr;
    UiThread ui([&] {
        host = makeTopLevel("Contract Input Target");
        field = makeChild(host, contract::recordingClass, "field", 7);
        os::setForegroundWindow(host);
        os::setFocus(field);
    });
    // The foreground is checked from this thread, because sendInput routes keys to the foreground
    // thread's focus window.
    ASSERT_EQ(os::getForegroundWindow(), host);

    // Two zero-filled records for Return, so wScan stays 0: the first presses the key, and the
    // second, with the key-up flag, releases it.
    os::Input keys[2]{};
    for (auto& k : keys) {
        k.type = os::inputKeyboard;
        k.ki.wVk = os::vkReturn;
    }
    keys[1].ki.dwFlags = os::keyEventFKeyUp;
    // Each call passes one record and returns how many it injected.
    EXPECT_EQ(os::sendInput(1, &keys[0], sizeof(os::Input)), 1U);
    EXPECT_EQ(os::sendInput(1, &keys[1], sizeof(os::Input)), 1U);
    // A record size one byte short is refused with 0 and injects nothing, so exactly one down and
    // one up reach the field.
    EXPECT_EQ(os::sendInput(1, &keys[0], sizeof(os::Input) - 1), 0U); // wrong record size

    // Delivery is asynchronous on the real platform: give the host thread time to pump.
    for (int i = 0; i < 100 && Recorder::get().of(field, os::wmKeyUp).empty(); ++i) {
        // Up to 100 waits of 10 ms, about one second, ending as soon as the field has its key-up.
        os::sleep(10);
    }
    auto down = Recorder::get().of(field, os::wmKeyDown);
    auto up = Recorder::get().of(field, os::wmKeyUp);
    ASSERT_EQ(down.size(), 1U);
    ASSERT_EQ(up.size(), 1U);
    EXPECT_EQ(down[0].wParam, static_cast<os::WParam>(os::vkReturn));
    EXPECT_EQ(down[0].thread, ui.id());
    // The scan code is the record's own: none given, none delivered (the platform does not look
    // it up from the virtual key).
    EXPECT_EQ(static_cast<std::uint32_t>(down[0].lParam) & 0xC0FFFFFFu, 1u);
    // The mask keeps the repeat count, the scan code byte and bits 30 and 31. For a key-up, those
    // two bits (previous state down, transition up) sit on top of a repeat count of 1.
    EXPECT_EQ(static_cast<std::uint32_t>(up[0].lParam) & 0xC0FFFFFFu, 0xC0000001u);
    // The parent received no key-down: only the focus window does.
    EXPECT_TRUE(Recorder::get().of(host, os::wmKeyDown).empty());

    // The records now carry the real scan code, so the delivered lParam must hold it in bits 16 to
    // 23.
    const auto scan =
        static_cast<std::uint16_t>(os::mapVirtualKeyA(os::vkReturn, os::mapVkVkToVsc));
    for (auto& k : keys) {
        k.ki.wScan = scan;
    }
    EXPECT_EQ(os::sendInput(1, &keys[0], sizeof(os::Input)), 1U);
    EXPECT_EQ(os::sendInput(1, &keys[1], sizeof(os::Input)), 1U);
    // The Recorder still holds the first pair, so this waits for the count of key-ups to reach 2.
    for (int i = 0; i < 100 && Recorder::get().of(field, os::wmKeyUp).size() < 2; ++i) {
        os::sleep(10);
    }
    down = Recorder::get().of(field, os::wmKeyDown);
    up = Recorder::get().of(field, os::wmKeyUp);
    ASSERT_EQ(down.size(), 2U);
    ASSERT_EQ(up.size(), 2U);
    // With scan code s, a down must carry 1 | s << 16, and an up the same plus bits 30 and 31.
    EXPECT_EQ(static_cast<std::uint32_t>(down[1].lParam) & 0xC0FFFFFFu, 1u | scan << 16u);
    EXPECT_EQ(static_cast<std::uint32_t>(up[1].lParam) & 0xC0FFFFFFu, 0xC0000001u | scan << 16u);
}

// The character TranslateMessage queues behind a key-down, with the modifiers marked in this
// thread's keyboard state; 0 for none. A text field of the host types what arrives here.
TEST_F(InputContract, TranslateMessageTypesWithTheModifiersDown) {
    // One key press per row: the virtual key, the shift and control bytes to set, and the expected
    // character, or none when no WM_CHAR may be queued.
    struct Case {
        unsigned vk;
        unsigned char shift;
        unsigned char ctrl;
        unsigned expected;
    };
    constexpr unsigned none = 0;
    const Case cases[] = {
        {'A', 0, 0, 'a'},
        {'A', 0x80, 0, 'A'},
        {'A', 0, 0x80, 0x01},
        {'Z', 0, 0x80, 0x1A},
        {'Q', 0x80, 0x80, 0x11},
        {'5', 0, 0, '5'},
        {'5', 0, 0x80, none},
        {os::vkReturn, 0, 0, '\r'},
        {os::vkReturn, 0, 0x80, '\n'},
        {os::vkEscape, 0, 0x80, 0x1B},
    };
    // Made on this thread, so the WM_CHAR queued for it can be taken with peekMessageA here
    // without a message pump.
    os::Hwnd window = contract::makeTopLevel("Contract Typing");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk 0x" << std::hex << c.vk << " shift " << int{c.shift}
                                        << " ctrl " << int{c.ctrl});
        // Both modifiers are set on every row, including to 0, so no row inherits the previous
        // row's state.
        setKey(os::vkShift, c.shift);
        setKey(os::vkControl, c.ctrl);
        const unsigned scan = os::mapVirtualKeyA(c.vk, os::mapVkVkToVsc);
        os::Msg down{};
        down.hwnd = window;
        down.message = os::wmKeyDown;
        down.wParam = c.vk;
        // A repeat count of 1, with the key's scan code in bits 16 to 23, as a real key-down
        // carries.
        down.lParam = static_cast<os::LParam>(1u | scan << 16u);
        EXPECT_NE(os::translateMessage(&down), 0);
        os::Msg typed{};
        // Removes only WM_CHAR for this window, so no leftover reaches the next row. If nothing
        // was queued, the result counts as none.
        const bool queued = os::peekMessageA(&typed, window, os::wmChar, os::wmChar, os::pmRemove);
        EXPECT_EQ(queued ? static_cast<unsigned>(typed.wParam) : none, c.expected);
    }
    // Releases both modifiers so later tests on this thread start with neither down.
    setKey(os::vkShift, 0);
    setKey(os::vkControl, 0);
    os::destroyWindow(window);
}

// Each pair gives a virtual key and the scan code that mapVirtualKeyA must return for it.
TEST(InputContractKeys, ScanCodesOfAUsKeyboard) {
    const std::pair<unsigned, unsigned> keys[] = {
        {'1', 0x02},         {'0', 0x0B},          {'A', 0x1E},          {'Z', 0x2C},
        {os::vkF2, 0x3C},    {os::vkF9, 0x43},     {os::vkF11, 0x57},    {os::vkControl, 0x1D},
        {os::vkShift, 0x2A}, {os::vkMenu, 0x38},   {os::vkLeft, 0x4B},   {os::vkDown, 0x50},
        {os::vkTab, 0x0F},   {os::vkReturn, 0x1C}, {os::vkEscape, 0x01},
    };
    for (const auto& [vk, scan] : keys) {
        EXPECT_EQ(os::mapVirtualKeyA(vk, os::mapVkVkToVsc), scan) << vk;
    }
}

} // namespace
