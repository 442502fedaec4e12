// Seeded schedules: under a seed the baton may change hands at any port call, so interleavings
// that span no blocking call happen too, and the same seed makes the same choices. A thread that
// blocks outside the port while others wait for the baton is reported, not left hanging.
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

using contract::joinTask;
using contract::startTask;
using contract::Task;

// Two threads that never block, each noting itself after every port call.
std::vector<int> interleaving(std::optional<std::uint64_t> seed) {
    ossim::setScheduleSeed(seed);
    std::vector<int> order; // no lock: only the thread holding the baton touches it
    auto worker = [&](int who) {
        return [&, who]() -> os::Dword {
            for (int i = 0; i < 12; ++i) {
                os::getTickCount();
                order.push_back(who);
            }
            return 0;
        };
    };
    Task first{worker(1)};
    Task second{worker(2)};
    os::Handle a = startTask(first);
    os::Handle b = startTask(second);
    joinTask(a);
    joinTask(b);
    return order;
}

TEST(Schedule, SeedInterleavesPortCallsAndRepeatsItsChoices) {
    const std::vector<int> wakeOrder = interleaving(std::nullopt);
    std::vector<int> expected(12, 1);
    expected.insert(expected.end(), 12, 2);
    EXPECT_EQ(wakeOrder, expected); // unseeded, a thread keeps the baton until it blocks

    int interleaved = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<int> once = interleaving(seed);
        EXPECT_EQ(interleaving(seed), once);
        EXPECT_EQ(once.size(), 24u);
        bool switchedMidway = false;
        for (std::size_t i = 1; i + 1 < once.size(); ++i) {
            switchedMidway = switchedMidway || (once[i] != once[i - 1] && i != 12);
        }
        interleaved += switchedMidway ? 1 : 0;
    }
    EXPECT_GE(interleaved, 6);
    EXPECT_EQ(ossim::now(), 0u); // handing the baton on moves no clock
}

TEST(Schedule, SleepZeroGivesTheTurnToAReadyThread) {
    ossim::setScheduleSeed(std::nullopt);
    std::vector<int> order;
    Task other{[&]() -> os::Dword {
        order.push_back(2);
        return 0;
    }};
    os::Handle thread = startTask(other);
    order.push_back(1);
    os::sleep(0);
    order.push_back(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ossim::now(), 0u);
    joinTask(thread);
}

void blockOutsideThePort() {
    ossim::setDeadlockHandler([](const std::string& report) {
        std::fputs(report.c_str(), stderr);
        std::fflush(stderr);
        _exit(3);
    });
    ossim::setWatchdogLimit(100);
    ossim::nameThread("ui");
    std::promise<void> done;
    Task worker{[&]() -> os::Dword {
        done.set_value();
        return 0;
    }};
    os::Handle thread = startTask(worker);
    (void)thread;
    // The worker needs the baton to get there, and this thread keeps it while it waits.
    done.get_future().wait();
}

TEST(ScheduleDeathTest, BlockOutsideThePortIsReportedWithEachThreadsState) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(blockOutsideThePort(), testing::ExitedWithCode(3),
                "ui has held the baton for 100 ms of real time without a port call.*"
                "ui .*running.*"
                "thread [0-9]+ .*ready, waiting for the baton");
}

} // namespace
