// The program run on a thread of the simulated platform, as at a real start: a test plugs in a
// receiver (or not), starts the program, acts at given virtual times and reads the event log.
#pragma once

#include "app/app.h"
#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/hid_bus.h"
#include "os/sim/sim.h"
#include "pendant/display.h"
#include "pendant/link.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace apptest {

// One event as a test compares it: "time kind text", GBK as the sources' literals; posted and
// sent messages add their name and wParam.
std::string line(const ossim::Event& e);

// The log's lines of the given kinds since `mark`.
std::vector<std::string> logOf(const std::set<ossim::EventKind>& kinds, std::size_t mark = 0);

class AppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs the pendant's receiver into the bus.
    void PlugReceiver();
    // Starts the program on its own thread; it has started up when this returns, 1 ms later.
    void StartApp();
    // Lets virtual time run to `at` ms.
    void RunUntil(std::uint64_t at);
    // Asks the program to exit and waits until RunDriverApp returned.
    void ExitApp();

    ossim::HidDevice receiver = 0;
    bool running = false;

    contract::Task task_{[] { return static_cast<os::Dword>(app::RunDriverApp()); }};
    os::Handle thread_ = nullptr;
};

} // namespace apptest
