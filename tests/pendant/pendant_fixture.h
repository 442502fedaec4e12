// The pendant link's tests start from the program's start-up state: the link closed, the
// display's state cleared, the binding's stand-in reset; and they leave the link closed and the
// poll thread stopped, so that no worker outlives its test's world.
#pragma once

#include "os/sim/event_log.h"
#include "os/sim/hid_bus.h"
#include "pendant/display.h"
#include "pendant/link.h"
#include "tests/pendant/fake_hostlink.h"
#include "tests/support/pendant_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pendanttest {

using Line = std::pair<std::uint64_t, std::string>;
using Lines = std::vector<Line>;

// The log's bus lines and notes since `mark`, as (virtual time, text); notes of the poll
// thread's state reads are left out unless asked for.
inline Lines busLog(std::size_t mark = 0, bool stateReads = false) {
    Lines lines;
    for (const ossim::Event& e : ossim::eventsSince(mark)) {
        const bool shown = e.kind == ossim::EventKind::hid ||
                           (e.kind == ossim::EventKind::note &&
                            (stateReads || (e.text != "GetMaState" && e.text != "GetMaStep")));
        if (shown) {
            lines.emplace_back(e.time, e.text);
        }
    }
    return lines;
}

inline std::vector<std::uint8_t> report(std::uint8_t key, std::uint8_t second = 0,
                                        std::uint8_t nav = 0) {
    return {4, 0, key, second, nav, 0};
}

class PendantTest : public testing::Test {
protected:
    void SetUp() override {
        fakehost::reset();
        testsupport::resetPendantState();
    }
    void TearDown() override {
        pendant::StopWorkers();
        EXPECT_EQ(pendant::link().readerThreadId, 0u);
    }
};

} // namespace pendanttest
