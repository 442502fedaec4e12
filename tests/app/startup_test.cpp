// Start-up and shut-down of the program in their fixed orders, as the event log sees them; the
// second instance; the degraded start; messages from other programs.
#include "tests/app/app_fixture.h"

#include "app/resource_ids.h"
#include "os/dialog.h"
#include "os/hotkey.h"
#include "os/messages.h"
#include "os/sim/message_boxes.h"
#include "os/sim/shell.h"
#include "os/window.h"

namespace {

using apptest::logOf;
using ossim::EventKind;
using Lines = std::vector<std::string>;

const std::set<EventKind> lifecycle = {EventKind::create, EventKind::destroy,   EventKind::tray,
                                       EventKind::send,   EventKind::hid,       EventKind::module,
                                       EventKind::hotkey, EventKind::registry,  EventKind::timer,
                                       EventKind::show,   EventKind::messageBox};

const std::string main = "JogbridgeDialog \"MXRP-1.4\"";
const std::string runKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class StartUp : public apptest::AppTest {};

TEST_F(StartUp, StartsInOrderStaysHiddenAndShutsDownInOrder) {
    PlugReceiver();
    StartApp();
    RunUntil(1055);
    std::size_t exitMark = ossim::eventCount();
    ExitApp();

    std::vector<std::string> all = logOf(lifecycle);
    Lines startUp(all.begin(), all.begin() + 14);
    EXPECT_EQ(startUp,
              (Lines{
                  "0 create " + main,
                  "0 tray add #128 icon 128 \"Quellan科技\"",
                  "0 send " + main + " WM_INITDIALOG 0",
                  "0 send " + main + " WM_SETICON 1",
                  "0 send " + main + " WM_SETICON 0",
                  "0 hid open 10CE:EB6F/0",
                  "0 hid open 10CE:EB6F/1",
                  "0 module load ncbridge1.dll",
                  "0 hotkey " + main + " register #1001 Ctrl+F11",
                  "0 reg set " + runKey + " \"Jogbridge\" REG_SZ \"Jogbridge.exe\" (14 bytes)",
                  "0 timer " + main + " set #16 every 200 ms",
                  // Shown by the modal loop when it first idles, hidden at its paint.
                  "0 show " + main + " shown",
                  "0 send " + main + " WM_PAINT 0",
                  "0 show " + main + " hidden",
              }));
    // The exit command: the link and the poll thread stop (the poll thread ends after its
    // 100 ms idle pause, at 1100, seen by the next 10 ms look), then the window goes with the
    // timer, tray icon, hotkey and library.
    EXPECT_EQ(logOf(lifecycle, exitMark), (Lines{
                                              "1055 hid read failed 10CE:EB6F/0 error 995",
                                              "1055 hid close 10CE:EB6F/1",
                                              "1055 hid close 10CE:EB6F/0",
                                              "1105 timer " + main + " kill #16",
                                              "1105 tray delete #128",
                                              "1105 hotkey " + main + " unregister #1001",
                                              "1105 module free ncbridge1.dll",
                                              "1105 destroy " + main,
                                          }));
    EXPECT_TRUE(ossim::trayIcons().empty());
    EXPECT_EQ(ossim::hotKeyOwner(os::modControl, os::vkF11), nullptr);
    EXPECT_EQ(hostlink::libraryModule.load(), nullptr);
    EXPECT_EQ(pendant::stopEvent.load(), nullptr);
    EXPECT_EQ(app::MainWindow(), nullptr);
    EXPECT_TRUE(ossim::messageBoxes().empty());
}

TEST_F(StartUp, WithoutReceiverStartsLockedAndExitsTheSameWay) {
    StartApp();
    EXPECT_EQ(hostlink::pendantEnabled, 0);
    EXPECT_EQ(pendant::linkOk, 0);
    RunUntil(1055);
    std::size_t exitMark = ossim::eventCount();
    ExitApp();
    EXPECT_EQ(logOf(lifecycle, exitMark), (Lines{
                                              "1105 timer " + main + " kill #16",
                                              "1105 tray delete #128",
                                              "1105 hotkey " + main + " unregister #1001",
                                              "1105 module free ncbridge1.dll",
                                              "1105 destroy " + main,
                                          }));
    EXPECT_TRUE(ossim::messageBoxes().empty());
}

TEST_F(StartUp, SecondInstanceEndsAtOnceWithNothingShown) {
    PlugReceiver();
    StartApp();
    os::Hwnd first = app::MainWindow();
    std::size_t mark = ossim::eventCount();
    EXPECT_EQ(app::RunDriverApp(), 0);
    EXPECT_TRUE(logOf(lifecycle, mark).empty());
    // The running instance is not touched.
    EXPECT_EQ(app::MainWindow(), first);
    EXPECT_EQ(ossim::trayIcons().size(), 1u);
    EXPECT_EQ(ossim::hotKeyOwner(os::modControl, os::vkF11), first);
}

TEST_F(StartUp, HotkeyHeldElsewhereIsNotReported) {
    os::Hwnd other = os::createWindowExA(0, "Static", "other", os::wsPopup, 0, 0, 1, 1, nullptr, 0,
                                         nullptr, nullptr);
    ASSERT_EQ(os::registerHotKey(other, 5, os::modControl, os::vkF11), 1);
    StartApp();
    EXPECT_EQ(ossim::hotKeyOwner(os::modControl, os::vkF11), other);
    EXPECT_TRUE(ossim::messageBoxes().empty());
    RunUntil(500);
    EXPECT_TRUE(ossim::trayIcon(app::MainWindow(), 128)); // running all the same
}

TEST_F(StartUp, NoStopEventLeavesTheProgramDegradedButItStillExits) {
    // Another program's mutex under the event's name: the event cannot be made.
    os::Handle squatter = os::createMutexA(nullptr, 0, "mxlcd");
    ASSERT_NE(squatter, nullptr);
    PlugReceiver();
    StartApp();
    auto boxes = ossim::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "系统参数错误,不能正常启动系统!");
    EXPECT_EQ(boxes[0].caption, std::optional<std::string>("Jogbridge"));
    EXPECT_EQ(boxes[0].owner, app::MainWindow());
    RunUntil(2000);
    // No timer, no status check: the tray keeps its start-up look; no poll thread.
    auto icon = ossim::trayIcon(app::MainWindow(), 128);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->iconResource, 128);
    EXPECT_EQ(icon->tip, "Quellan科技");
    EXPECT_EQ(pendant::pollThread.load(), nullptr);
    EXPECT_TRUE(logOf({EventKind::timer}).empty());

    // The tray menu still works, and "退出" ends the program in the normal order.
    ossim::setMenuRule([](const ossim::MenuShown&) { return app::commandExit; });
    std::size_t mark = ossim::eventCount();
    ASSERT_TRUE(ossim::mouseOnTrayIcon(app::MainWindow(), 128, os::wmRButtonUp));
    EXPECT_EQ(contract::joinTask(thread_), 0u);
    running = false;
    EXPECT_EQ(logOf({EventKind::hid, EventKind::tray, EventKind::hotkey, EventKind::module,
                     EventKind::destroy},
                    mark),
              (Lines{
                  "2000 hid read failed 10CE:EB6F/0 error 995",
                  "2000 hid close 10CE:EB6F/1",
                  "2000 hid close 10CE:EB6F/0",
                  "2000 tray delete #128",
                  "2000 hotkey " + main + " unregister #1001",
                  "2000 module free ncbridge1.dll",
                  "2000 destroy " + main,
              }));
    os::closeHandle(squatter);
}

TEST_F(StartUp, PendantKeyFromAnotherProgramIsForwardedAndNeverDispatched) {
    PlugReceiver();
    StartApp();
    os::Hwnd window = app::MainWindow();
    RunUntil(100);
    std::size_t mark = ossim::eventCount();
    // No host is bound: the key goes to the forwarding, which drops it; the window never sees
    // it (its procedure would log nothing either way, so the check is that nothing else moved).
    ASSERT_EQ(os::postMessageA(window, app::WM_PENDANT_KEY, 256, 2), 1);
    ASSERT_EQ(os::postThreadMessageA(os::getWindowThreadProcessId(window, nullptr),
                                     app::WM_PENDANT_KEY, 257, 0),
              1);
    RunUntil(150);
    EXPECT_EQ(logOf({EventKind::send, EventKind::messageBox, EventKind::tray}, mark), Lines{});
}

TEST_F(StartUp, SystemMenuHasTheAboutItemAndItsCommandsOpenAbout) {
    PlugReceiver();
    StartApp();
    os::Menu sys = os::getSystemMenu(app::MainWindow(), 0);
    auto items = ossim::menuItems(sys);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 2].flags & os::mfSeparator, os::mfSeparator);
    EXPECT_EQ(items.back().id, 16u);
    EXPECT_EQ(items.back().text, "关于 Jogbridge(&A)...");

    struct Case {
        os::WParam command;
        bool opens;
    };
    const Case cases[] = {{16, true}, {31, true}, {0x1F, true}, {32, false}, {0xF060, false}};
    std::uint64_t at = 100;
    for (const Case& c : cases) {
        os::postMessageA(app::MainWindow(), os::wmSysCommand, c.command, 0);
        RunUntil(at += 10);
        os::Hwnd about = os::findWindowA(nullptr, "QuellanQLN-JW40 驱动:V2.33");
        EXPECT_EQ(about != nullptr, c.opens) << c.command;
        if (about != nullptr) {
            os::postMessageA(about, os::wmCommand, os::idOk, 0);
            RunUntil(at += 10);
            EXPECT_EQ(os::findWindowA(nullptr, "QuellanQLN-JW40 驱动:V2.33"), nullptr);
        }
    }
}

} // namespace
