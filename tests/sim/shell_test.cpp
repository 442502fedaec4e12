// The simulated shell pieces that have no contract counterpart: the tray and its log, popup
// menus answered by rule, hotkey presses, resources by id, registry refusals, timer ticks that
// do not pile up.
#include "os/dialog.h"
#include "os/hotkey.h"
#include "os/kernel.h"
#include "os/menu.h"
#include "os/messages.h"
#include "os/registry.h"
#include "os/resources.h"
#include "os/sim/event_log.h"
#include "os/sim/shell.h"
#include "os/sim/sim.h"
#include "os/timer.h"
#include "os/tray.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using contract::makeTopLevel;
using contract::Recorder;
using contract::UiThread;

// Before each test the recording window class is registered, so windows made by makeTopLevel or
// created with contract::recordingClass have a class to use.
class SimShell : public testing::Test {
protected:
    void SetUp() override { contract::registerRecordingClass(); }
};

// Keeps the event log's order and each entry of the given kind, prefixing its text with the
// virtual time and a space; a tray add at clock 0 becomes "0 add #128 ...".
std::vector<std::string> logOf(ossim::EventKind kind) {
    std::vector<std::string> out;
    for (const ossim::Event& e : ossim::events()) {
        if (e.kind == kind) {
            out.push_back(std::to_string(e.time) + " " + e.text); // GBK, as the literals
        }
    }
    return out;
}

// Every record uses icon id 128 and callback message 1140, and loads the icon from the program's
// own resources by id.
os::NotifyIconDataA record(os::Hwnd window, int icon, const char* tip) {
    os::NotifyIconDataA n{};
    n.cbSize = sizeof n;
    n.hWnd = window;
    n.uID = 128;
    n.uFlags = os::nifMessage | os::nifIcon | os::nifTip;
    n.uCallbackMessage = 1140;
    n.hIcon = os::loadIconA(os::getModuleHandleA(nullptr), icon);
    // Copying at most size-1 bytes leaves the last byte as the zero from n{}, so the tip is
    // terminated whenever the source fits.
    std::strncpy(n.szTip, tip, sizeof n.szTip - 1);
    return n;
}

// A modify before the add and a second add both return 0; after the delete a second delete also
// returns 0 and no icon remains.
TEST_F(SimShell, TrayIconLivesFromAddToDelete) {
    os::Hwnd w = makeTopLevel("Tray Owner");
    auto n = record(w, 128, "Quellan科技");
    EXPECT_EQ(os::shellNotifyIconA(os::nimModify, &n), 0); // not there yet
    EXPECT_EQ(os::shellNotifyIconA(os::nimAdd, &n), 1);
    EXPECT_EQ(os::shellNotifyIconA(os::nimAdd, &n), 0); // only once
    // Moves the virtual clock to 400, which is why the modify and delete log entries carry 400
    // while the add carries 0.
    os::sleep(400);
    n = record(w, 137, "请插入控制器!");
    EXPECT_EQ(os::shellNotifyIconA(os::nimModify, &n), 1);
    auto shown = ossim::trayIcon(w, 128);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->iconResource, 137);
    EXPECT_EQ(shown->tip, "请插入控制器!");
    EXPECT_EQ(os::shellNotifyIconA(os::nimDelete, &n), 1);
    EXPECT_EQ(os::shellNotifyIconA(os::nimDelete, &n), 0);
    EXPECT_TRUE(ossim::trayIcons().empty());
    EXPECT_EQ(logOf(ossim::EventKind::tray),
              (std::vector<std::string>{"0 add #128 icon 128 \"Quellan科技\"",
                                        "400 modify #128 icon 137 \"请插入控制器!\"",
                                        "400 delete #128"}));
}

TEST_F(SimShell, TrayTipIsCutAt63BytesAndMouseReachesTheOwner) {
    os::Hwnd w = nullptr;
    UiThread ui([&] { w = makeTopLevel("Tray Owner"); });
    auto n = record(w, 136, "");
    // Every byte, the last included, is 'a', so there is no terminator; the shell still keeps only
    // 63 bytes.
    std::memset(n.szTip, 'a', sizeof n.szTip); // unterminated
    ASSERT_EQ(os::shellNotifyIconA(os::nimAdd, &n), 1);
    EXPECT_EQ(ossim::trayIcon(w, 128)->tip, std::string(63, 'a'));

    // Only id 128 has an icon, so id 129 is refused; the owner then gets message 1140 with the
    // icon id as wParam and the mouse message as lParam.
    EXPECT_TRUE(ossim::mouseOnTrayIcon(w, 128, os::wmRButtonUp));
    EXPECT_FALSE(ossim::mouseOnTrayIcon(w, 129, os::wmRButtonUp));
    // Lets the owner's UI thread take the posted message before the Recorder is read.
    os::sleep(1);
    auto seen = Recorder::get().of(w, 1140);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 128u);
    EXPECT_EQ(seen[0].lParam, static_cast<os::LParam>(os::wmRButtonUp));
}

TEST_F(SimShell, PopupMenuIsAnsweredByTheRule) {
    os::Hwnd w = nullptr;
    UiThread ui([&] { w = makeTopLevel("Menu Owner"); });
    os::Menu m = os::createPopupMenu();
    os::appendMenuA(m, os::mfString, 32771, "手柄锁定  &Ctrl+F11");
    os::appendMenuA(m, os::mfString, 32773, "退出");
    os::appendMenuA(m, os::mfString | os::mfGrayed, 32774, "关于");
    // checkMenuItem returns the item's previous state, so the first call reports unchecked and the
    // second checked; an item it cannot find gives (Dword)-1.
    EXPECT_EQ(os::checkMenuItem(m, 32771, os::mfByCommand | os::mfChecked), os::mfUnchecked);
    EXPECT_EQ(os::checkMenuItem(m, 32771, os::mfByCommand | os::mfChecked), os::mfChecked);
    EXPECT_EQ(os::checkMenuItem(m, 4711, os::mfChecked), static_cast<os::Dword>(-1));
    // The rule must see these coordinates, passed through getCursorPos into trackPopupMenu.
    ossim::setCursorPos(300, 700);
    os::Point at{};
    os::getCursorPos(&at);

    struct Case {
        std::uintptr_t choice;
        unsigned flags;
        int result;
        std::uintptr_t posted; // 0: nothing posted
    };
    // With tpmRightButton a valid choice returns 1 and posts its id as wmCommand; 0, a greyed item
    // or an unknown id return 0 and post nothing; with tpmReturnCmd the id itself is returned and
    // nothing is posted.
    const Case cases[] = {
        {32773, os::tpmRightButton, 1, 32773}, {0, os::tpmRightButton, 0, 0},
        {32774, os::tpmRightButton, 0, 0}, // greyed
        {4711, os::tpmRightButton, 0, 0},  // not in the menu
        {32771, os::tpmReturnCmd, 32771, 0},
    };
    for (const Case& c : cases) {
        // Cleared per case so the wmCommand count below belongs to this case alone.
        Recorder::get().clear();
        std::vector<ossim::MenuShown> shown;
        // Replaced per case; collecting each MenuShown proves each trackPopupMenu consults the
        // rule exactly once.
        ossim::setMenuRule([&](const ossim::MenuShown& s) {
            shown.push_back(s);
            return c.choice;
        });
        EXPECT_EQ(os::trackPopupMenu(m, c.flags, at.x, at.y, 0, w, nullptr), c.result);
        os::sleep(1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].owner, w);
        EXPECT_EQ(shown[0].x, 300);
        EXPECT_EQ(shown[0].y, 700);
        auto commands = Recorder::get().of(w, os::wmCommand);
        ASSERT_EQ(commands.size(), c.posted == 0 ? 0u : 1u) << c.choice;
        if (c.posted != 0) {
            EXPECT_EQ(commands[0].wParam, c.posted);
        }
    }
    // The first case's entry: items joined by " | ", the checked item marked [x], and the rule's
    // answer after the arrow.
    EXPECT_EQ(logOf(ossim::EventKind::menu).front(),
              "0 at 300,700: [x] 手柄锁定  &Ctrl+F11 | 退出 | 关于 -> 32773");
    // Only the first destroy succeeds, and no menu stays alive.
    EXPECT_EQ(os::destroyMenu(m), 1);
    EXPECT_EQ(os::destroyMenu(m), 0);
    EXPECT_EQ(ossim::liveMenus(), 0u);
}

TEST_F(SimShell, SystemMenuBelongsToACaptionedWindow) {
    os::Hwnd plain = makeTopLevel("Plain");
    os::Hwnd captioned = os::createWindowExA(0, contract::recordingClass, "Captioned",
                                             os::wsPopup | os::wsCaption | os::wsSysMenu, 0, 0, 10,
                                             10, nullptr, 0, nullptr, nullptr);
    // A plain popup window has no system menu; the captioned one returns the same menu on each
    // call.
    EXPECT_EQ(os::getSystemMenu(plain, 0), nullptr);
    os::Menu sys = os::getSystemMenu(captioned, 0);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(os::getSystemMenu(captioned, 0), sys);
    EXPECT_EQ(os::appendMenuA(sys, os::mfSeparator, 0, nullptr), 1);
    EXPECT_EQ(os::appendMenuA(sys, os::mfString, 16, "关于 Jogbridge(&A)..."), 1);
    auto items = ossim::menuItems(sys);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items.back().id, 16u);
    // The system menu belongs to the window, so destroying it directly returns 0.
    EXPECT_EQ(os::destroyMenu(sys), 0); // the window's own
}

TEST_F(SimShell, HotKeyPressGoesToItsOwner) {
    // No owner is registered yet, so the press is refused.
    EXPECT_FALSE(ossim::pressHotKey(os::modControl, 0x7A));
    os::Hwnd w = nullptr;
    UiThread ui([&] {
        w = makeTopLevel("Hotkey Owner");
        os::registerHotKey(w, 1001, os::modControl, 0x7A);
    });
    EXPECT_EQ(ossim::hotKeyOwner(os::modControl, 0x7A), w);
    EXPECT_TRUE(ossim::pressHotKey(os::modControl, 0x7A));
    os::sleep(1);
    auto seen = Recorder::get().of(w, os::wmHotKey);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 1001u);
    // lParam packs the modifiers in the low word and the virtual key in the high word: modControl
    // | (0x7A << 16).
    EXPECT_EQ(seen[0].lParam, static_cast<os::LParam>(os::modControl | (0x7A << 16)));
    ui.stop(); // its windows go, and the key with them
    EXPECT_EQ(ossim::hotKeyOwner(os::modControl, 0x7A), nullptr);
}

TEST_F(SimShell, ResourcesByIdOfTheProgram) {
    os::Module program = os::getModuleHandleA(nullptr);
    // These ids are icons; loadImageA with imageIcon yields the same handle as loadIconA.
    for (int id : {128, 136, 137, 138}) {
        EXPECT_EQ(ossim::resourceIdOf(os::loadIconA(program, id)), id);
        EXPECT_EQ(os::loadImageA(program, id, os::imageIcon, 0, 0, 0), os::loadIconA(program, id));
    }
    // Id 140 exists only as a bitmap and 128 only as an icon; a null module asks the system, which
    // has none of them.
    EXPECT_EQ(os::loadIconA(program, 140), nullptr);
    EXPECT_EQ(os::loadIconA(nullptr, 128), nullptr); // not the system's
    EXPECT_EQ(ossim::resourceIdOf(os::loadBitmapA(program, 140)), 140);
    EXPECT_EQ(os::loadBitmapA(program, 128), nullptr);
    // Only the next loadBitmapA fails; the one after it succeeds again.
    ossim::failCalls("loadBitmapA", 1);
    EXPECT_EQ(os::loadBitmapA(program, 140), nullptr);
    EXPECT_NE(os::loadBitmapA(program, 140), nullptr);
}

TEST_F(SimShell, RegistryRefusalsAndFailedWrites) {
    const std::string run = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const char* sub = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const unsigned char data[] = "C:\\J\\Jogbridge.exe";
    os::Hkey key = nullptr;

    // Denying keySetValue refuses a keyWrite open and leaves the key null, while keyRead still
    // opens; passing 0 lifts the denial.
    ossim::denyRegistryAccess(run, os::keySetValue);
    EXPECT_EQ(os::regOpenKeyExA(os::hkeyLocalMachine(), sub, 0, os::keyWrite, &key),
              os::regAccessDenied);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(os::regOpenKeyExA(os::hkeyLocalMachine(), sub, 0, os::keyRead, &key),
              os::regSuccess); // reading stays allowed
    os::regCloseKey(key);
    ossim::denyRegistryAccess(run, 0);

    ASSERT_EQ(os::regOpenKeyExA(os::hkeyLocalMachine(), sub, 0, os::keyWrite, &key),
              os::regSuccess);
    // The one forced failure returns regAccessDenied and stores nothing, as the following lookup
    // shows.
    ossim::failCalls("regSetValueExA", 1);
    EXPECT_EQ(os::regSetValueExA(key, "Jogbridge", 0, os::regSz, data, sizeof data),
              os::regAccessDenied);
    EXPECT_FALSE(ossim::registryValue(run, "Jogbridge"));
    EXPECT_EQ(os::regSetValueExA(key, "Jogbridge", 0, os::regSz, data, sizeof data),
              os::regSuccess);
    EXPECT_EQ(os::regCloseKey(key), os::regSuccess);
    EXPECT_EQ(ossim::openRegistryKeys(), 0u);
    // Looked up as "jogbridge", the value stored as "Jogbridge" is still found.
    auto value = ossim::registryValue(run, "jogbridge");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, os::regSz);
    // sizeof data counts the terminating zero: 18 characters plus one gives the 19 bytes the log
    // reports.
    EXPECT_EQ(value->data, std::string(reinterpret_cast<const char*>(data), sizeof data));
    EXPECT_EQ(logOf(ossim::EventKind::registry),
              (std::vector<std::string>{
                  "0 regOpenKeyExA " + run + " refused", "0 set " + run + " \"Jogbridge\" failed",
                  "0 set " + run + " \"Jogbridge\" REG_SZ \"C:\\J\\Jogbridge.exe\" (19 bytes)"}));
}

// A plain window procedure cannot capture, so the tick times go through this global, cleared at
// the start of the test.
std::vector<std::uint64_t> busyTicks;

os::LResult OS_WINAPI busyProc(os::Hwnd, unsigned message, os::WParam, os::LParam) {
    if (message == os::wmTimer) {
        busyTicks.push_back(ossim::now());
        os::sleep(450); // a slow handler: two periods pass meanwhile
    }
    return 0;
}

// With a 200 ms period the first tick comes at 200; the handler sleeps to 650, missing 400 and
// 600, which give one tick at 650; the next runs 650 to 1100, giving one tick at 1100.
TEST_F(SimShell, TimerTicksDoNotPileUpWhileTheThreadIsBusy) {
    busyTicks.clear();
    UiThread ui([&] {
        os::Hwnd w = makeTopLevel("Busy");
        os::setWindowProc(w, busyProc);
        os::setTimer(w, 16, 200, nullptr);
    });
    // Stopping at 1400 ends the third handler's sleep before any further tick is recorded.
    os::sleep(1400);
    ui.stop();
    // One tick for the missed ones, and the next period starts when it is taken.
    EXPECT_EQ(busyTicks, (std::vector<std::uint64_t>{200, 650, 1100}));
    // Ticks write nothing to the timer log; only setting the timer is logged.
    EXPECT_EQ(logOf(ossim::EventKind::timer),
              (std::vector<std::string>{"0 ContractRecorder \"Busy\" set #16 every 200 ms"}));
}

} // namespace
