// "退出" with a poll thread that never comes back from the library: it is terminated after
// about 2 s and the shut-down goes on in its order.
#include "tests/app/app_fixture.h"

namespace {

using apptest::logOf;
using ossim::EventKind;
using Lines = std::vector<std::string>;

class StuckPoll : public apptest::AppTest {};

TEST_F(StuckPoll, ExitTerminatesThePollThreadAfterAboutTwoSeconds) {
    PlugReceiver();
    StartApp();
    RunUntil(500);
    ASSERT_NE(pendant::pollThread.load(), nullptr);
    std::size_t mark = ossim::eventCount();
    ExitApp();
    // 201 sleeps of 10 ms, then TerminateThread; then the window and the rest.
    EXPECT_EQ(logOf({EventKind::hid, EventKind::timer, EventKind::tray, EventKind::hotkey,
                     EventKind::destroy},
                    mark),
              (Lines{
                  "500 hid read failed 10CE:EB6F/0 error 995",
                  "500 hid close 10CE:EB6F/1",
                  "500 hid close 10CE:EB6F/0",
                  "2510 timer JogbridgeDialog \"MXRP-1.4\" kill #16",
                  "2510 tray delete #128",
                  "2510 hotkey JogbridgeDialog \"MXRP-1.4\" unregister #1001",
                  "2510 destroy JogbridgeDialog \"MXRP-1.4\"",
              }));
    EXPECT_EQ(pendant::pollThread.load(), nullptr);
}

} // namespace
