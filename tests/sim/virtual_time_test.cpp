// Virtual time: the clock moves only when every thread is blocked, straight to the earliest
// deadline, and never while a thread runs.
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using contract::joinTask;
using contract::startTask;
using contract::Task;

TEST(VirtualTime, SleepAdvancesTheClockByExactlyItsLength) {
    os::sleep(4000);
    EXPECT_EQ(ossim::now(), 4000u);
    // Ten hours would stop the suite if they were real.
    os::sleep(10 * 3600 * 1000);
    EXPECT_EQ(ossim::now(), 4000u + 10u * 3600 * 1000);
    os::sleep(0);
    EXPECT_EQ(ossim::now(), 4000u + 10u * 3600 * 1000);
}

TEST(VirtualTime, SleepersWakeInDeadlineOrderAtTheirDeadlines) {
    std::mutex guard;
    std::vector<std::pair<int, std::uint64_t>> woke;
    auto sleeper = [&](int who, os::Dword ms) {
        return [&, who, ms]() -> os::Dword {
            os::sleep(ms);
            std::lock_guard<std::mutex> g(guard);
            woke.emplace_back(who, ossim::now());
            return 0;
        };
    };
    Task late{sleeper(50, 50)};
    Task early{sleeper(30, 30)};
    os::Handle a = startTask(late);
    os::Handle b = startTask(early);
    joinTask(a);
    joinTask(b);
    std::vector<std::pair<int, std::uint64_t>> expected{{30, 30}, {50, 50}};
    EXPECT_EQ(woke, expected);
    EXPECT_EQ(ossim::now(), 50u);
}

// One thread runs at a time, and threads woken at one instant run in the order they became
// ready: the interleaving never depends on the real scheduler, so a run is repeatable.
TEST(VirtualTime, ThreadsWokenAtOneInstantRunInTheOrderTheyBecameReady) {
    ossim::setScheduleSeed(std::nullopt); // wake order, whatever the environment asks
    std::vector<int> order;               // no lock: only the thread holding the baton touches it
    auto worker = [&](int who) {
        return [&, who]() -> os::Dword {
            for (int round = 0; round < 3; ++round) {
                os::sleep(10);
                order.push_back(who);
                // Work without a port call: another thread may not slip in between.
                order.push_back(who);
            }
            return 0;
        };
    };
    Task first{worker(1)};
    Task second{worker(2)};
    Task third{worker(3)};
    os::Handle a = startTask(first);
    os::Handle b = startTask(second);
    os::Handle c = startTask(third);
    joinTask(a);
    joinTask(b);
    joinTask(c);
    const std::vector<int> expected{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3};
    EXPECT_EQ(order, expected);
}

TEST(VirtualTime, ClockStandsWhileAnyThreadRuns) {
    std::atomic<bool> moved{false};
    Task busy{[&]() -> os::Dword {
        // Runs without blocking while the main thread sleeps: time must not pass.
        for (int i = 0; i < 2000; ++i) {
            if (os::getTickCount() != 0) {
                moved = true;
            }
        }
        return 0;
    }};
    os::Handle thread = startTask(busy);
    os::sleep(10);
    EXPECT_EQ(ossim::now(), 10u);
    joinTask(thread);
    EXPECT_FALSE(moved);
}

TEST(VirtualTime, TimedWaitEndsAtItsDeadline) {
    os::Handle event = os::createEventA(nullptr, 0, 0, nullptr);
    EXPECT_EQ(os::waitForSingleObject(event, 500), os::waitTimeout);
    EXPECT_EQ(ossim::now(), 500u);
    os::closeHandle(event);
}

TEST(VirtualTime, TickCountWrapsAsA32BitCounter) {
    EXPECT_EQ(os::getTickCount(), 0u);
    ossim::setTickCount(0xFFFFFFF0u);
    EXPECT_EQ(os::getTickCount(), 0xFFFFFFF0u);
    os::sleep(0x20);
    EXPECT_EQ(os::getTickCount(), 0x10u);
    EXPECT_EQ(os::getTickCount() - 0xFFFFFFF0u, 0x20u); // differences survive the wrap
    EXPECT_EQ(ossim::now(), 0x20u);
}

TEST(VirtualTime, ResetStartsAFreshWorld) {
    os::sleep(100);
    ossim::setTickCount(5000);
    os::Handle mutex = os::createMutexA(nullptr, 1, "held-across-reset");
    ossim::resetWorld();
    EXPECT_EQ(ossim::now(), 0u);
    EXPECT_EQ(os::getTickCount(), 0u);
    EXPECT_EQ(os::waitForSingleObject(mutex, 0), os::waitFailed);
    os::Handle again = os::createMutexA(nullptr, 0, "held-across-reset");
    EXPECT_EQ(os::getLastError(), os::errorSuccess);
    EXPECT_EQ(os::waitForSingleObject(again, 0), os::waitObject0);
}

} // namespace
