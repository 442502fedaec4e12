// A world where every thread waits with no deadline reports the deadlock, naming each thread's
// blocking call, instead of hanging.
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Names itself "poller" for the report, then waits forever on an event that no thread ever sets.
os::Dword OS_WINAPI waitForStop(void* event) {
    ossim::nameThread("poller");
    os::waitForSingleObject(static_cast<os::Handle>(event), os::infinite);
    return 0;
}

void deadlock() {
    // The report goes to stderr and the process ends with code 3, which the death test matches on.
    // _exit skips destructors, which could otherwise block on the stuck threads.
    ossim::setDeadlockHandler([](const std::string& report) {
        std::fputs(report.c_str(), stderr);
        std::fflush(stderr);
        _exit(3);
    });
    ossim::nameThread("ui");
    // The event's name is given so the report can quote it in the poller's line.
    os::Handle stop = os::createEventA(nullptr, 0, 0, "mxlcd");
    os::Handle thread = os::createThread(nullptr, 0, waitForStop, stop, 0, nullptr);
    // Never resumed, so the report lists this thread as blocked in CreateThread(CREATE_SUSPENDED).
    os::Handle parked =
        os::createThread(nullptr, 0, waitForStop, stop, os::createSuspended, nullptr);
    (void)parked;
    // Advances the virtual clock, so the report reads "deadlock at 100 ms".
    os::sleep(100);
    os::waitForSingleObject(thread, os::infinite);
}

TEST(DeadlockDeathTest, ReportNamesEveryThreadsBlockingCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(deadlock(), testing::ExitedWithCode(3),
                "deadlock at 100 ms.*"
                "ui .*blocked in WaitForSingleObject\\(thread [0-9]+, INFINITE\\).*"
                "poller .*blocked in WaitForSingleObject\\(event \"mxlcd\", INFINITE\\).*"
                "blocked in CreateThread\\(CREATE_SUSPENDED\\)");
}

} // namespace
