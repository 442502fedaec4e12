// The desktop and the threads behind it: a send to a thread that never answers ends with that
// thread, and the virtual clock moves while the sender waits.
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopThreads, SendToAThreadThatEndsWithoutPumpingReturnsZero) {
    contract::registerRecordingClass();
    os::Hwnd window = nullptr;
    os::Handle created = os::createEventA(nullptr, 1, 0, nullptr);
    contract::Task busy{[&]() -> os::Dword {
        window = contract::makeTopLevel("Busy");
        os::setEvent(created);
        os::sleep(250); // never looks at its queue
        return 0;
    }};
    os::Handle thread = contract::startTask(busy);
    os::waitForSingleObject(created, os::infinite);

    EXPECT_EQ(os::sendMessageA(window, contract::askDouble, 0, 21), 0);
    EXPECT_EQ(ossim::now(), 250U);
    EXPECT_EQ(os::isWindow(window), 0);
    contract::joinTask(thread);
    os::closeHandle(created);
}

} // namespace
