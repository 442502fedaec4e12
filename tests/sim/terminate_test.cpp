// terminateThread: the target leaves the world at once, though its real thread cannot be
// stopped: its handle is signalled, its mutexes abandoned, and the clock no longer waits for it.
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

using contract::startTask;
using contract::Task;

TEST(TerminateThread, BlockedOwnerLeavesAtOnceAndAbandonsItsMutex) {
    os::Handle guard = os::createMutexA(nullptr, 0, "kqxoehbm");
    Task owner{[&]() -> os::Dword {
        os::waitForSingleObject(guard, os::infinite);
        os::sleep(os::infinite);
        return 1;
    }};
    os::Handle thread = startTask(owner);
    os::sleep(10);
    EXPECT_EQ(os::terminateThread(thread, 0xDEAD), 1);
    EXPECT_EQ(ossim::now(), 10u);
    EXPECT_EQ(os::waitForSingleObject(thread, 0), os::waitObject0);
    os::Dword code = 0;
    EXPECT_EQ(os::getExitCodeThread(thread, &code), 1);
    EXPECT_EQ(code, 0xDEADu);
    EXPECT_EQ(os::waitForSingleObject(guard, 0), os::waitAbandoned);
    // Terminating an ended thread changes nothing.
    EXPECT_EQ(os::terminateThread(thread, 5), 1);
    os::getExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0xDEADu);
    os::closeHandle(thread);
    os::closeHandle(guard);
}

TEST(TerminateThread, RunningTargetNoLongerHoldsTheClock) {
    ossim::setScheduleSeed(std::nullopt);
    int spins = 0; // no lock: only the thread holding the baton touches it
    Task spinner{[&]() -> os::Dword {
        for (;;) {
            ++spins;
            os::sleep(0); // busy without ever blocking: the clock cannot move while it runs
        }
    }};
    os::Handle thread = startTask(spinner);
    os::sleep(0);
    os::sleep(0);
    ASSERT_EQ(spins, 2); // it runs, turn about with this thread
    EXPECT_EQ(os::terminateThread(thread, 3), 1);
    // Were it still counted as running, this sleep would never end.
    os::sleep(100);
    EXPECT_EQ(ossim::now(), 100u);
    EXPECT_EQ(spins, 2);
    os::Dword code = 0;
    os::getExitCodeThread(thread, &code);
    EXPECT_EQ(code, 3u);
    os::closeHandle(thread);
}

TEST(TerminateThread, SuspendedThreadEndsWithoutRunning) {
    std::atomic<bool> ran{false};
    Task task{[&]() -> os::Dword {
        ran = true;
        return 1;
    }};
    os::Handle thread = startTask(task, os::createSuspended);
    EXPECT_EQ(os::terminateThread(thread, 4), 1);
    EXPECT_EQ(os::waitForSingleObject(thread, 0), os::waitObject0);
    os::sleep(10);
    os::Dword code = 0;
    os::getExitCodeThread(thread, &code);
    EXPECT_EQ(code, 4u);
    EXPECT_FALSE(ran);
    os::closeHandle(thread);
}

} // namespace
