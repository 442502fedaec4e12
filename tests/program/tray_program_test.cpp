// The tray program itself (its main dialog, status timer and status check) with the pendant link,
// the library binding and the real library, against the simulated NcStudio.
#include "app/app.h"
#include "app/resource_ids.h"
#include "os/messages.h"
#include "os/window.h"
#include "sim/host_process.h"
#include "sim/host_program.h"
#include "sim/host_tree.h"
#include "tests/app/app_fixture.h"

#include <memory>

namespace programtest {
namespace {

class TrayProgram : public apptest::AppTest {
protected:
    void TearDown() override {
        AppTest::TearDown();
        if (host) {
            host->stop();
        }
    }
    void StartHost() {
        simhost::HostProgram::Options options;
        options.layout = 2;
        options.onThreadStart = simhost::ncStudioProcess("C:\\NcStudio\\NcStudio.exe", 0x00080005);
        host = std::make_unique<simhost::HostProgram>(options);
        ASSERT_TRUE(host->start());
        os::setForegroundWindow(host->windows().main);
    }
    std::unique_ptr<simhost::HostProgram> host;
};

// NcStudio in front is bound by the status check; a key report reaches it from the reader, and
// a key posted to the main window (WM_PENDANT_KEY) from the user-interface thread, each with
// its modifier seen on NcStudio's own thread.
TEST_F(TrayProgram, BindsNcStudioAndForwardsKeysFromBothThreads) {
    PlugReceiver();
    StartHost();
    StartApp();
    RunUntil(1500);
    EXPECT_EQ(hostlink::hostWindow.load(), host->windows().main);
    EXPECT_EQ(hostlink::mappingActive.load(), 1);

    // Key 3 from idle: Shift+F9 starts NcStudio; again: F11 stops it.
    ossim::sendInputReport(receiver, {4, 0, 3, 0, 0, 0}, 2000);
    ossim::sendInputReport(receiver, {4, 0, 0, 0, 0, 0}, 2100);
    RunUntil(2500);
    EXPECT_EQ(simhost::counters().shiftStarts, 1);
    ossim::sendInputReport(receiver, {4, 0, 3, 0, 0, 0}, 3000);
    ossim::sendInputReport(receiver, {4, 0, 0, 0, 0, 0}, 3100);
    RunUntil(3500);
    EXPECT_EQ(simhost::counters().stops, 1);

    // The same key posted to the program's main window, forwarded on its own thread.
    os::postMessageA(app::MainWindow(), app::WM_PENDANT_KEY, 256, 3);
    os::postMessageA(app::MainWindow(), app::WM_PENDANT_KEY, 257, 0);
    RunUntil(4000);
    EXPECT_EQ(simhost::counters().starts, 2);
    EXPECT_EQ(simhost::counters().shiftStarts, 2);
}

} // namespace
} // namespace programtest
