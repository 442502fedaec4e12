// The tray's states and tips as the status check shows them, its menu, and the two lock toggles
// with their different refusals; the timer lowering the mapping while locked.
#include "tests/app/app_fixture.h"

#include "app/resource_ids.h"
#include "app/tray_state.h"
#include "os/hotkey.h"
#include "os/message_box.h"
#include "os/messages.h"
#include "os/sim/message_boxes.h"
#include "os/sim/shell.h"
#include "os/window.h"
#include "sim/host_process.h"
#include "sim/host_program.h"

#include <memory>

namespace {

using apptest::logOf;
using ossim::EventKind;
using Lines = std::vector<std::string>;

const char* const ncStudioPath = "C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe";

class TrayLock : public apptest::AppTest {
protected:
    void TearDown() override {
        AppTest::TearDown();
        if (host) {
            host->stop();
        }
    }

    // NcStudio (version 8) running with its main window in front.
    void StartHost() {
        ossim::setFileProductVersion(ncStudioPath, 8u << 16);
        host = std::make_unique<simhost::HostProgram>(simhost::HostProgram::Options{
            2, simhost::HostOptions{}, simhost::ncStudioProcess(ncStudioPath)});
        ASSERT_TRUE(host->start());
        os::setForegroundWindow(host->windows().main);
    }

    void PressCtrlF11(std::uint64_t at) {
        RunUntil(at);
        ASSERT_TRUE(ossim::pressHotKey(os::modControl, os::vkF11));
    }

    // Right-clicks the tray icon at `at`; the menu's choice is `choice`.
    void ChooseFromMenu(std::uint64_t at, unsigned choice) {
        RunUntil(at);
        ossim::setMenuRule([choice](const ossim::MenuShown&) { return choice; });
        ASSERT_TRUE(ossim::mouseOnTrayIcon(app::MainWindow(), 128, os::wmRButtonUp));
    }

    static Lines trayLog(std::size_t mark = 0) {
        return logOf({EventKind::tray, EventKind::messageBox, EventKind::menu}, mark);
    }

    std::unique_ptr<simhost::HostProgram> host;
};

TEST(TrayState, EveryRowOfTheTable) {
    struct Case {
        int connected, enabled, mapping, icon;
        std::string tip;
    };
    const Case cases[] = {
        {0, 0, 0, 137, "请插入控制器!"}, {0, 1, 1, 137, "请插入控制器!"},
        {1, 1, 1, 128, "vivurode驱动"},  {1, 1, 0, 136, "空闲!"},
        {1, 0, 0, 137, "锁定!"},         {1, 0, 1, 138, "锁定!"},
    };
    for (const Case& c : cases) {
        app::TrayState s = app::ChooseTrayState(c.connected, c.enabled, c.mapping);
        EXPECT_EQ(s.icon, c.icon) << c.connected << c.enabled << c.mapping;
        EXPECT_EQ(s.tip, c.tip) << c.connected << c.enabled << c.mapping;
    }
}

TEST_F(TrayLock, TrayFollowsReceiverLockAndHost) {
    StartApp(); // no receiver: locked
    RunUntil(900);
    PlugReceiver();
    PressCtrlF11(1700);
    RunUntil(2000);
    StartHost();
    RunUntil(2900);
    EXPECT_EQ(trayLog(), (Lines{
                             "0 tray add #128 icon 128 \"Quellan科技\"",
                             "400 tray modify #128 icon 137 \"请插入控制器!\"",
                             // The check at 1200 finds the receiver, which enables the pendant.
                             "1200 tray modify #128 icon 136 \"空闲!\"",
                             // Ctrl+F11 locks at once and keeps the link open.
                             "2000 tray modify #128 icon 137 \"锁定!\"",
                         }));
    // Locked, the host in front is bound but gets no mapping and no tray change.
    EXPECT_EQ(hostlink::hostWindow.load(), host->windows().main);
    std::size_t mark = ossim::eventCount();
    PressCtrlF11(3050);
    RunUntil(3700);
    // Unlocked: the check at 3200 shows idle and binds the mapping; the next one shows it.
    EXPECT_EQ(trayLog(mark), (Lines{
                                 "3200 tray modify #128 icon 136 \"空闲!\"",
                                 "3600 tray modify #128 icon 128 \"vivurode驱动\"",
                             }));
    EXPECT_TRUE(ossim::messageBoxes().empty());
}

TEST_F(TrayLock, TimerLowersTheMappingWhileLockedAndTheCheckRaisesItAgain) {
    PlugReceiver();
    StartHost();
    StartApp();
    RunUntil(1000);
    ASSERT_EQ(hostlink::mappingActive, 1);
    PressCtrlF11(1100);
    // Ticks every 200 ms lower it; the check posted by every second tick runs right after its
    // tick and raises it again while the host is in front.
    struct Sample {
        std::uint64_t at;
        int mapping;
    };
    const Sample samples[] = {{1150, 1}, {1201, 1}, {1401, 0}, {1601, 1}, {1801, 0}, {2001, 1}};
    for (const Sample& s : samples) {
        RunUntil(s.at);
        EXPECT_EQ(hostlink::mappingActive, s.mapping) << s.at;
    }
    // So the tray never shows the locked-while-mapped icon.
    for (const std::string& l : trayLog()) {
        EXPECT_EQ(l.find("icon 138"), std::string::npos) << l;
    }
}

TEST_F(TrayLock, HotkeyRefusesToUnlockWithoutReceiver) {
    StartApp();
    ASSERT_EQ(hostlink::pendantEnabled, 0);
    PressCtrlF11(500);
    RunUntil(600);
    EXPECT_EQ(hostlink::pendantEnabled, 0);
    auto boxes = ossim::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].time, 500u);
    EXPECT_EQ(boxes[0].text, "需要插入QuellanUSB控制器!");
    EXPECT_EQ(boxes[0].caption, std::optional<std::string>("提示"));
    EXPECT_EQ(boxes[0].type, os::mbOk);
    EXPECT_EQ(boxes[0].owner, app::MainWindow());
}

TEST_F(TrayLock, MenuLockClosesTheLinkAndOnlyTheMenuUnlocks) {
    PlugReceiver();
    StartApp();
    ChooseFromMenu(500, app::commandLock);  // lock
    PressCtrlF11(1000);                     // refused: the menu closed the link
    ChooseFromMenu(1500, app::commandLock); // unlock: reopens
    RunUntil(2100);
    ossim::unplugHidDevice(receiver);
    ChooseFromMenu(2300, app::commandLock); // lock
    ChooseFromMenu(2500, app::commandLock); // unlock refused: no receiver
    RunUntil(3000);
    EXPECT_EQ(hostlink::pendantEnabled, 0);
    EXPECT_EQ(trayLog(), (Lines{
                             "0 tray add #128 icon 128 \"Quellan科技\"",
                             "400 tray modify #128 icon 136 \"空闲!\"",
                             "500 menu at 0,0: 手柄锁定  &Ctrl+F11 | 退出 | 关于 -> 32771",
                             "800 tray modify #128 icon 137 \"请插入控制器!\"",
                             "1000 msgbox 需要插入QuellanUSB控制器!",
                             "1500 menu at 0,0: [x] 手柄锁定  &Ctrl+F11 | 退出 | 关于 -> 32771",
                             "1600 tray modify #128 icon 136 \"空闲!\"",
                             "2300 menu at 0,0: 手柄锁定  &Ctrl+F11 | 退出 | 关于 -> 32771",
                             "2400 tray modify #128 icon 137 \"请插入控制器!\"",
                             "2500 menu at 0,0: [x] 手柄锁定  &Ctrl+F11 | 退出 | 关于 -> 32771",
                             "2500 msgbox 需要插入QuellanUSB控制器!",
                         }));
}

TEST_F(TrayLock, OnlyRightClicksOnTheProgramsIconOpenTheMenu) {
    PlugReceiver();
    StartApp();
    os::Hwnd window = app::MainWindow();
    ossim::setCursorPos(1200, 880);
    std::size_t mark = ossim::eventCount();
    for (unsigned mouse : {os::wmLButtonDown, os::wmLButtonUp, 0x0203u /* double click */,
                           os::wmMouseMove, os::wmRButtonDown}) {
        EXPECT_TRUE(ossim::mouseOnTrayIcon(window, 128, mouse));
    }
    RunUntil(100);
    EXPECT_TRUE(trayLog(mark).empty());
    EXPECT_FALSE(os::isWindowVisible(window));
    // Another icon id is answered with 1 and ignored.
    EXPECT_EQ(os::sendMessageA(window, app::WM_TRAY_CALLBACK, 129, os::wmRButtonUp), 1);
    EXPECT_EQ(os::sendMessageA(window, app::WM_TRAY_CALLBACK, 128, os::wmLButtonUp), 0);
    EXPECT_TRUE(trayLog(mark).empty());
    ASSERT_TRUE(ossim::mouseOnTrayIcon(window, 128, os::wmRButtonUp));
    RunUntil(200);
    EXPECT_EQ(trayLog(mark),
              (Lines{"100 menu at 1200,880: 手柄锁定  &Ctrl+F11 | 退出 | 关于 -> none"}));
    EXPECT_EQ(ossim::liveMenus(), 0u);
}

// Posts of key-down messages to NcStudio's windows since `mark`, as their virtual keys.
std::vector<os::WParam> keysPostedToHost(std::size_t mark) {
    std::vector<os::WParam> keys;
    for (const ossim::Event& e : ossim::eventsSince(mark)) {
        if (e.kind == EventKind::post && e.message == os::wmKeyDown) {
            keys.push_back(e.wParam);
        }
    }
    return keys;
}

TEST_F(TrayLock, PendantKeyMessageActsLikeTheKeyOnThePendantUnlessLocked) {
    PlugReceiver();
    StartHost();
    StartApp();
    RunUntil(1000); // bound and mapped
    os::Hwnd window = app::MainWindow();
    std::size_t mark = ossim::eventCount();
    // Key 2 with NcStudio idle: F9 to its main window.
    os::postMessageA(window, app::WM_PENDANT_KEY, 256, 2);
    os::postMessageA(window, app::WM_PENDANT_KEY, 257, 0);
    RunUntil(1100);
    EXPECT_EQ(keysPostedToHost(mark), (std::vector<os::WParam>{os::vkF9}));
    // Locked, the same message is dropped.
    PressCtrlF11(1150);
    RunUntil(1200);
    mark = ossim::eventCount();
    os::postMessageA(window, app::WM_PENDANT_KEY, 256, 2);
    os::postMessageA(window, app::WM_PENDANT_KEY, 257, 0);
    RunUntil(1300);
    EXPECT_TRUE(keysPostedToHost(mark).empty());
}

// The tray's states without their times.
Lines withoutTimes(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines) {
        out.push_back(l.substr(l.find(' ') + 1));
    }
    return out;
}

TEST_F(TrayLock, UnplugShowsNoReceiverAndReplugEnablesEvenAfterAHotkeyLock) {
    PlugReceiver();
    StartApp();
    // After an unplug the check first waits for the reader, which idles in 100 ms turns after
    // its failed read, so the tray changes within 100 ms after the check's time.
    RunUntil(550);
    ossim::unplugHidDevice(receiver);
    RunUntil(1050);
    ossim::plugHidDevice(receiver);
    PressCtrlF11(1300);
    RunUntil(1750);
    ossim::unplugHidDevice(receiver);
    RunUntil(2350);
    ossim::plugHidDevice(receiver);
    RunUntil(2900);
    EXPECT_EQ(hostlink::pendantEnabled, 1);
    Lines tray = trayLog();
    EXPECT_EQ(withoutTimes(tray), (Lines{
                                      "tray add #128 icon 128 \"Quellan科技\"",
                                      "tray modify #128 icon 136 \"空闲!\"",
                                      "tray modify #128 icon 137 \"请插入控制器!\"",
                                      "tray modify #128 icon 136 \"空闲!\"",
                                      "tray modify #128 icon 137 \"锁定!\"",
                                      // Unplugged while locked the icon stays, the tip tells
                                      // why; replugged, the pendant is enabled again.
                                      "tray modify #128 icon 137 \"请插入控制器!\"",
                                      "tray modify #128 icon 136 \"空闲!\"",
                                  }));
    ASSERT_EQ(tray.size(), 7u);
    const std::uint64_t from[] = {0, 400, 800, 1200, 1600, 2000, 2400};
    for (std::size_t i = 0; i < tray.size(); ++i) {
        std::uint64_t at = std::stoull(tray[i]);
        EXPECT_GE(at, from[i]) << tray[i];
        EXPECT_LE(at, from[i] + 100) << tray[i];
    }
    EXPECT_TRUE(ossim::messageBoxes().empty());
}

} // namespace
