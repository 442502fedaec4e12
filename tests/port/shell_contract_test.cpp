// Contract of timers, hotkeys and the registry: the shell pieces the program's tray side uses
// behave as on Windows.
#include "os/hotkey.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/registry.h"
#include "os/timer.h"
#include "os/tray.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using contract::makeTopLevel;
using contract::Recorder;
using contract::UiThread;

// Before each test the fixture registers the recording class and clears the Recorder.
class ShellContract : public testing::Test {
protected:
    void SetUp() override { contract::registerRecordingClass(); }
};

// The window belongs to the UI thread, so that thread's pump dispatches each WM_TIMER to it.
TEST_F(ShellContract, TimerTicksOnItsWindowUntilKilled) {
    os::Hwnd target = nullptr;
    UiThread ui([&] { target = makeTopLevel("Contract Timer"); });
    // A null callback makes the ticks arrive as WM_TIMER on the window; a nonzero return means the
    // timer was set.
    ASSERT_NE(os::setTimer(target, 16, 50, nullptr), 0u);
    // 520 ms is ten 50 ms periods plus 20 ms, so a tenth tick is due and an eleventh is not.
    os::sleep(520);
    auto ticks = Recorder::get().of(target, os::wmTimer);
    // Ten periods have passed; a busy real machine may lose one.
    EXPECT_GE(ticks.size(), 9u);
    EXPECT_LE(ticks.size(), 10u);
    // Every tick carries timer id 16 in wParam and arrives on the UI thread.
    for (const auto& t : ticks) {
        EXPECT_EQ(t.wParam, 16u);
        EXPECT_EQ(t.thread, ui.id());
    }
    EXPECT_NE(os::killTimer(target, 16), 0);
    // The first kill succeeds; a second kill of the same id finds nothing.
    EXPECT_EQ(os::killTimer(target, 16), 0); // already gone
    // The count is taken after the kill. Another 200 ms, four periods, must add no tick.
    std::size_t before = Recorder::get().of(target, os::wmTimer).size();
    os::sleep(200);
    EXPECT_EQ(Recorder::get().of(target, os::wmTimer).size(), before);
}

// The handle of a destroyed window: setTimer returns 0, and killTimer has nothing to kill.
TEST_F(ShellContract, TimerOnAWindowThatIsGoneFails) {
    os::Hwnd target = makeTopLevel("Contract Gone");
    os::destroyWindow(target);
    EXPECT_EQ(os::setTimer(target, 16, 50, nullptr), 0u);
    EXPECT_EQ(os::killTimer(target, 16), 0);
}

// Two windows of this thread compete for one key combination. The second is refused with
// errorHotkeyAlreadyRegistered until the first unregisters.
TEST_F(ShellContract, HotKeyHasOneOwnerAtATime) {
    // A combination no desktop takes for itself.
    constexpr unsigned mods = os::modControl | os::modAlt | os::modShift;
    constexpr unsigned key = 0x78; // F9
    os::Hwnd first = makeTopLevel("Contract Hotkey 1");
    os::Hwnd second = makeTopLevel("Contract Hotkey 2");
    ASSERT_NE(os::registerHotKey(first, 1001, mods, key), 0);
    EXPECT_EQ(os::registerHotKey(second, 7, mods, key), 0);
    EXPECT_EQ(os::getLastError(), os::errorHotkeyAlreadyRegistered);
    // Unregistering an id the window never held returns 0.
    EXPECT_EQ(os::unregisterHotKey(second, 7), 0); // never held
    EXPECT_NE(os::unregisterHotKey(first, 1001), 0);
    // Freed, the key is there for the next program.
    EXPECT_NE(os::registerHotKey(second, 7, mods, key), 0);
    EXPECT_NE(os::unregisterHotKey(second, 7), 0);
    os::destroyWindow(first);
    os::destroyWindow(second);
}

// The window is made on another thread, so registering a hotkey for it from here is refused with
// errorWindowOfOtherThread.
TEST_F(ShellContract, HotKeyBelongsToTheWindowsOwnThread) {
    constexpr unsigned mods = os::modControl | os::modAlt | os::modShift;
    os::Hwnd other = nullptr;
    UiThread ui([&] { other = makeTopLevel("Contract Hotkey Other"); });
    EXPECT_EQ(os::registerHotKey(other, 1001, mods, 0x78), 0);
    EXPECT_EQ(os::getLastError(), os::errorWindowOfOtherThread);
}

// A key of the contract suite's own under the current user.
constexpr const char* testKey = "Software\\JogbridgeContract";

// Reads one value into a 300-byte buffer; the call sets size to the stored length. It returns
// those bytes, the terminating zero included, or an empty string when the status is not success.
std::string query(os::Hkey key, const char* name, os::Dword* type, long* status) {
    unsigned char data[300] = {};
    os::Dword size = sizeof data;
    *status = os::regQueryValueExA(key, name, nullptr, type, data, &size);
    return *status == os::regSuccess ? std::string(reinterpret_cast<char*>(data), size) : "";
}

TEST_F(ShellContract, RegistryValueRoundTrip) {
    os::Hkey key = nullptr;
    // Opens the key, creating it if absent, with both read and write access.
    ASSERT_EQ(os::regCreateKeyExA(os::hkeyCurrentUser(), testKey, 0, nullptr, 0,
                                  os::keyRead | os::keyWrite, nullptr, &key, nullptr),
              os::regSuccess);
    // sizeof path counts the terminating zero, so the stored length includes it.
    const char path[] = "C:\\Program Files\\Jogbridge\\Jogbridge.exe";
    ASSERT_EQ(os::regSetValueExA(key, "Jogbridge", 0, os::regSz,
                                 reinterpret_cast<const unsigned char*>(path), sizeof path),
              os::regSuccess);
    os::Dword type = 0;
    long status = 0;
    std::string stored = query(key, "Jogbridge", &type, &status);
    EXPECT_EQ(status, os::regSuccess);
    EXPECT_EQ(type, os::regSz);
    EXPECT_EQ(stored, std::string(path, sizeof path)); // with its terminating zero

    // Written again, the value is replaced; names ignore case.
    const char other[] = "D:\\J.exe";
    ASSERT_EQ(os::regSetValueExA(key, "JOGBRIDGE", 0, os::regSz,
                                 reinterpret_cast<const unsigned char*>(other), sizeof other),
              os::regSuccess);
    // Written as JOGBRIDGE and read as jogbridge, it is still the one value.
    EXPECT_EQ(query(key, "jogbridge", &type, &status), std::string(other, sizeof other));

    // A buffer too short is told the size it needs.
    unsigned char small[4];
    // 4 bytes, shorter than the 9 stored for "D:\\J.exe" with its zero.
    os::Dword size = sizeof small;
    EXPECT_EQ(os::regQueryValueExA(key, "Jogbridge", nullptr, nullptr, small, &size),
              os::regMoreData);
    // size is set to the 9 bytes needed.
    EXPECT_EQ(size, sizeof other);

    EXPECT_EQ(os::regDeleteValueA(key, "Jogbridge"), os::regSuccess);
    query(key, "Jogbridge", &type, &status);
    EXPECT_EQ(status, os::regFileNotFound);
    // Deleting an absent value fails with regFileNotFound.
    EXPECT_EQ(os::regDeleteValueA(key, "Jogbridge"), os::regFileNotFound);
    EXPECT_EQ(os::regCloseKey(key), os::regSuccess);
}

TEST_F(ShellContract, RegistryKeyOpenedForReadingRefusesWrites) {
    os::Hkey key = nullptr;
    // Creating the key with write access first makes sure it exists before it is reopened
    // read-only.
    ASSERT_EQ(os::regCreateKeyExA(os::hkeyCurrentUser(), testKey, 0, nullptr, 0, os::keyWrite,
                                  nullptr, &key, nullptr),
              os::regSuccess);
    os::regCloseKey(key);
    ASSERT_EQ(os::regOpenKeyExA(os::hkeyCurrentUser(), testKey, 0, os::keyRead, &key),
              os::regSuccess);
    const unsigned char one[] = "1";
    EXPECT_EQ(os::regSetValueExA(key, "x", 0, os::regSz, one, sizeof one), os::regAccessDenied);
    os::regCloseKey(key);

    // The subkey is never created, so opening it fails with regFileNotFound.
    EXPECT_EQ(os::regOpenKeyExA(os::hkeyCurrentUser(), "Software\\JogbridgeContract\\Missing", 0,
                                os::keyRead, &key),
              os::regFileNotFound);
}

// The icon is identified by its owner window and uID 128. A modify fails before the add, and a
// second delete fails once the icon is gone.
TEST_F(ShellContract, TrayIconIsAddedOnceChangedAndDeleted) {
    os::Hwnd owner = makeTopLevel("Contract Tray");
    os::NotifyIconDataA data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = 128;
    // nifMessage and nifTip mark uCallbackMessage and szTip as valid in the record.
    data.uFlags = os::nifMessage | os::nifTip;
    data.uCallbackMessage = os::wmUser + 116;
    std::strcpy(data.szTip, "Contract");
    EXPECT_EQ(os::shellNotifyIconA(os::nimModify, &data), 0); // not there yet
    ASSERT_NE(os::shellNotifyIconA(os::nimAdd, &data), 0);
    std::strcpy(data.szTip, "Contract 2");
    EXPECT_NE(os::shellNotifyIconA(os::nimModify, &data), 0);
    EXPECT_NE(os::shellNotifyIconA(os::nimDelete, &data), 0);
    EXPECT_EQ(os::shellNotifyIconA(os::nimDelete, &data), 0); // gone
    os::destroyWindow(owner);
}

} // namespace
