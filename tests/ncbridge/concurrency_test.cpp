// The library's two calling threads at once, in virtual time: the key thread (KeyBoardProc) and
// the poll thread (GetMaState, GetMaStep), against a host whose windows belong to its own
// thread, as the host program's do.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace ncbridge_test {
namespace {

constexpr unsigned hostBusyMessage = os::wmUser + 100;

struct HostSide {
    HostTree tree;
    os::Hwnd jog[6] = {};
    os::Handle ready = nullptr;
};

// The host's GUI thread: builds its windows, then pumps; a busy message keeps it away from its
// queue (and from answering sends) for wParam milliseconds.
os::Dword OS_WINAPI hostThread(void* param) {
    auto& side = *static_cast<HostSide*>(param);
    ossim::nameThread("host");
    side.tree = buildHostTree();
    addJogButtons(side.tree.jogPanel, side.jog);
    addRadio(side.tree.jogPanel, "连续(&J)", true);
    addChild(side.tree.statusDialog, "Static", "点动");
    addChild(side.tree.statusDialog, "Static", "空闲");
    os::setEvent(side.ready);
    os::Msg msg;
    while (os::getMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == hostBusyMessage) {
            os::sleep(static_cast<os::Dword>(msg.wParam));
        } else {
            os::dispatchMessageA(&msg);
        }
    }
    return 0;
}

struct PollLog {
    int passes = 0;
    std::atomic<bool> stop{false};
    std::map<int, int> stepResults;
};

// The program's poll loop: state, 80 ms, step.
os::Dword OS_WINAPI pollThread(void* param) {
    auto& log = *static_cast<PollLog*>(param);
    ossim::nameThread("poll");
    while (!log.stop) {
        GetMaState();
        os::sleep(80);
        ++log.stepResults[GetMaStep()];
        ++log.passes;
    }
    return 0;
}

class ConcurrencyTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        ossim::nameThread("keys");
        side.ready = os::createEventA(nullptr, 1, 0, nullptr);
        os::ThreadId hostId = 0;
        hostHandle = os::createThread(nullptr, 0, hostThread, &side, 0, &hostId);
        hostThreadId = hostId;
        os::waitForSingleObject(side.ready, os::infinite);
        SetVer(0);
        installhook(side.tree.main);
        EnableMap(1);
        pollHandle = os::createThread(nullptr, 0, pollThread, &poll, 0, nullptr);
        os::sleep(200); // the poll reads the host's continuous mode
    }

    void stopPolling() {
        poll.stop = true;
        os::waitForSingleObject(pollHandle, os::infinite);
    }

    void TearDown() override {
        stopPolling();
        os::postThreadMessageA(hostThreadId, os::wmQuit, 0, 0);
        os::waitForSingleObject(hostHandle, os::infinite);
        for (os::Handle h : {pollHandle, hostHandle, side.ready}) {
            os::closeHandle(h);
        }
        LibraryTest::TearDown();
    }

    // Virtual time of the last button message to the X buttons, and whether it was an up.
    std::pair<std::uint64_t, bool> lastXButtonMessage() const {
        std::pair<std::uint64_t, bool> last{0, true};
        for (const ossim::Event& e : ossim::events()) {
            const bool xButton = e.window == side.jog[0] || e.window == side.jog[1];
            if (e.kind == ossim::EventKind::post && xButton &&
                (e.message == os::wmLButtonDown || e.message == os::wmLButtonUp)) {
                last = {e.time, e.message == os::wmLButtonUp};
            }
        }
        return last;
    }

    HostSide side;
    PollLog poll;
    os::Handle hostHandle = nullptr;
    os::Handle pollHandle = nullptr;
    os::ThreadId hostThreadId = 0;
};

TEST_F(ConcurrencyTest, KeysAndPollsTakeTurns) {
    ASSERT_EQ(st.lastStepCode, 7);
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(KeyBoardProc(256, round % 2 == 0 ? 38 : 37), 0);
        os::sleep(150);
        EXPECT_EQ(st.heldJogKey, round % 2 == 0 ? 38 : 37);
        EXPECT_EQ(KeyBoardProc(257, 0), 0);
        os::sleep(50);
        EXPECT_EQ(st.heldJogKey, 0);
    }
    stopPolling();
    EXPECT_TRUE(lastXButtonMessage().second);
    EXPECT_GT(poll.passes, 5);
    EXPECT_EQ(poll.stepResults.size(), 1u); // never a stored value other than continuous
}

TEST_F(ConcurrencyTest, ReleaseLostToABusyHostStillEndsTheJog) {
    EXPECT_EQ(KeyBoardProc(256, 38), 0);
    ASSERT_EQ(st.heldJogKey, 38);

    // The host stops answering: the next GetMaStep waits in its send with the mutex held.
    os::postThreadMessageA(hostThreadId, hostBusyMessage, 900, 0);
    os::sleep(120);
    const std::uint64_t releasedAt = ossim::now();
    // The key thread gives up after 500 ms: the release event is lost.
    EXPECT_EQ(KeyBoardProc(257, 0), 1);
    EXPECT_EQ(ossim::now() - releasedAt, 500u);
    EXPECT_EQ(st.heldJogKey, 38);

    // The quiet polls let the button up: no jog is left running, nothing deadlocks.
    os::sleep(2000);
    EXPECT_EQ(st.heldJogKey, 0);
    auto [when, isUp] = lastXButtonMessage();
    EXPECT_TRUE(isUp);
    EXPECT_GT(when, releasedAt + 500);
}

} // namespace
} // namespace ncbridge_test
