// The library's two calling threads at once, in virtual time: the key thread (KeyBoardProc) and
// the poll thread (GetMaState, GetMaStep), against a host whose windows belong to its own
// thread, as the host program's do.
#include "coordinate_host.h"
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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

// One reader call of the poll thread, in virtual time.
struct PollCall {
    bool status; // GetMaState; otherwise GetMaStep
    std::uint64_t start;
    std::uint64_t end;
    int result;
};

struct PollLog {
    int passes = 0;
    std::atomic<bool> stop{false};
    std::map<int, int> stepResults;
    std::vector<PollCall> calls; // read once the poll thread has ended
};

template <class Call> int logCall(PollLog& log, bool status, Call call) {
    const std::uint64_t start = ossim::now();
    const int result = call();
    log.calls.push_back({status, start, ossim::now(), result});
    return result;
}

// The program's poll loop: state, 80 ms, step.
os::Dword OS_WINAPI pollThread(void* param) {
    auto& log = *static_cast<PollLog*>(param);
    ossim::nameThread("poll");
    while (!log.stop) {
        logCall(log, true, [] { return GetMaState(); });
        os::sleep(80);
        ++log.stepResults[logCall(log, false, [] { return GetMaStep(); })];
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
    st.ctrlJogLatch = 1; // Ctrl goes down with the jog and must come up with it
    const std::size_t pressMark = ossim::eventCount();
    EXPECT_EQ(KeyBoardProc(256, 38), 0);
    const std::uint64_t pressed = ossim::now();
    ASSERT_EQ(st.heldJogKey, 38);
    ASSERT_EQ(st.ctrlDownPosted, 1);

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
    stopPolling();
    EXPECT_EQ(st.heldJogKey, 0);
    auto [when, isUp] = lastXButtonMessage();
    EXPECT_TRUE(isUp);
    EXPECT_GT(when, releasedAt + 500);

    // Counted from the press, it is the eighth GetMaState that lets go: the polls stuck behind
    // the busy host did not lose the count.
    std::vector<PollCall> statusPolls;
    for (const PollCall& c : poll.calls) {
        if (c.status && c.end >= pressed) {
            statusPolls.push_back(c);
        }
    }
    ASSERT_GE(statusPolls.size(), 8u);
    EXPECT_GE(when, statusPolls[7].start);
    EXPECT_LE(when, statusPolls[7].end);

    // And Ctrl comes up after the buttons.
    EXPECT_EQ(st.ctrlDownPosted, 0);
    bool ctrlUp = false;
    for (const ossim::Event& e : ossim::eventsSince(pressMark)) {
        ctrlUp =
            ctrlUp || (e.kind == ossim::EventKind::post && e.window == side.tree.main &&
                       e.message == os::wmKeyUp && e.wParam == os::vkControl && e.time >= when);
    }
    EXPECT_TRUE(ctrlUp) << logSince(pressMark);
}

// The exports that run without the mutex (the program's user-interface thread) against a key
// action or a reader under it: the unlocked path must not disturb what the locked one keeps.
struct UnlockedCall {
    os::Dword afterMs;
    std::function<void()> call;
};

os::Dword OS_WINAPI unlockedThread(void* param) {
    auto& unlocked = *static_cast<UnlockedCall*>(param);
    ossim::nameThread("ui");
    os::sleep(unlocked.afterMs);
    unlocked.call();
    return 0;
}

void runBeside(UnlockedCall& unlocked, const std::function<void()>& locked) {
    os::Handle thread = os::createThread(nullptr, 0, unlockedThread, &unlocked, 0, nullptr);
    locked();
    os::waitForSingleObject(thread, os::infinite);
    os::closeHandle(thread);
}

TEST_F(ConcurrencyTest, BindingBesideAModifiedKeyLeavesTheHostsKeyboardStateClean) {
    // The keys thread shares its input with the host's, the user-interface thread does not.
    ASSERT_TRUE(os::attachThreadInput(os::getCurrentThreadId(), hostThreadId, 1));
    stopPolling();
    const std::size_t from = ossim::eventCount();
    // Key 3 holds Shift for its F9 over 20 ms; the binding's Ctrl+2 comes 5 ms into it.
    UnlockedCall bind{5, [this] { installhook(side.tree.main); }};
    runBeside(bind, [] { EXPECT_EQ(KeyBoardProc(256, 3), 0); });

    unsigned char keys[256] = {};
    ASSERT_TRUE(os::getKeyboardState(keys));
    EXPECT_EQ(keys[os::vkControl] & 0x80, 0) << logSince(from);
    EXPECT_EQ(keys[os::vkShift] & 0x80, 0) << logSince(from);
    os::attachThreadInput(os::getCurrentThreadId(), hostThreadId, 0);
}

TEST_F(ConcurrencyTest, FineJogReportsBesideAStepReadKeepTheReadersText) {
    stopPolling();
    os::Hwnd fine = os::createWindowExA(0, "#32770", "微调", os::wsPopup | os::wsVisible, 0, 0, 100,
                                        100, nullptr, 0, nullptr, nullptr);
    os::Hwnd fineJog[6] = {};
    addJogButtons(fine, fineJog);
    // The step read asks each jog panel button for its check across threads; between its sends
    // the window opens and closes again and again, each opening binding its buttons.
    std::atomic<bool> done{false};
    UnlockedCall reports{0, [fine, &done] {
                             while (!done) {
                                 SetPcState(fine, 6);
                                 SetPcState(nullptr, 0);
                                 os::sleep(0);
                             }
                         }};
    runBeside(reports, [&done] {
        EXPECT_EQ(GetMaStep() & 0xF, 7);
        done = true;
    });
    EXPECT_EQ(st.fineJogButtons[ncbridge::slotZPlus], fineJog[5]);
}

struct StatusChange {
    os::Hwnd text;
    os::Dword afterMs;
};

// The host changes its mode text while the library is busy elsewhere.
os::Dword OS_WINAPI changeStatus(void* param) {
    const auto& change = *static_cast<const StatusChange*>(param);
    os::sleep(change.afterMs);
    setText(change.text, "自动");
    return 0;
}

// A key action that holds the mutex for seconds (key 8 waiting for a coordinate dialog that never
// opens) against the poll thread.
class LongKeyActionTest : public testing::Test {
protected:
    void SetUp() override {
        ncbridge::libraryAttach();
        ossim::nameThread("keys");
        CoordinateHostOptions options;
        options.dialogDelayMs = -1;
        options.jogControls = true;
        host = std::make_unique<CoordinateHost>(options);
        SetVer(0);
        UnHook();
        installhook(host->tree().main);
        EnableMap(1);
        st.ctrlJogLatch = 1; // GetMaStep reports it only when it gets through
        pollHandle = os::createThread(nullptr, 0, pollThread, &poll, 0, nullptr);
        os::sleep(200);
    }

    void TearDown() override {
        poll.stop = true;
        os::waitForSingleObject(pollHandle, os::infinite);
        os::closeHandle(pollHandle);
        host.reset();
        ncbridge::libraryDetach();
    }

    ncbridge::LibraryState& st = ncbridge::state;
    std::unique_ptr<CoordinateHost> host;
    PollLog poll;
    os::Handle pollHandle = nullptr;
};

TEST_F(LongKeyActionTest, PollsAnswerStoredValuesUntilTheActionEnds) {
    ASSERT_EQ(st.pendantStatus, 0x14); // jog mode, idle, mapping on
    ASSERT_EQ(st.lastStepCode, 7);
    StatusChange change{host->statusText(0), 300};
    os::Handle changer = os::createThread(nullptr, 0, changeStatus, &change, 0, nullptr);

    const std::uint64_t began = ossim::now();
    EXPECT_EQ(KeyBoardProc(256, 8), 0);
    const std::uint64_t ended = ossim::now();
    EXPECT_GE(ended - began, 2020u); // the right-click, then 200 tries of 10 ms
    EXPECT_EQ(host->rightClicks(), 1);
    EXPECT_EQ(host->dialog(), nullptr);
    os::sleep(600);
    poll.stop = true;
    os::waitForSingleObject(pollHandle, os::infinite);
    os::waitForSingleObject(changer, os::infinite);
    os::closeHandle(changer);

    // Calls that began inside the action gave up after 500 ms with the stored values; once it
    // ended, the polls read the host again (automatic mode now, and the latch bit).
    int stalled[2] = {};
    int fresh[2] = {};
    for (const PollCall& c : poll.calls) {
        SCOPED_TRACE(testing::Message()
                     << (c.status ? "GetMaState" : "GetMaStep") << " at " << c.start);
        if (c.start > began && c.start + 500 < ended) {
            EXPECT_EQ(c.end - c.start, 500u);
            EXPECT_EQ(c.result, c.status ? 0x14 : 7);
            ++stalled[c.status ? 1 : 0];
        } else if (c.start >= ended) {
            EXPECT_LT(c.end - c.start, 500u);
            EXPECT_EQ(c.result, c.status ? 0x1C : 0x17);
            ++fresh[c.status ? 1 : 0];
        }
    }
    for (int status = 0; status < 2; ++status) {
        EXPECT_GE(stalled[status], 1) << status;
        EXPECT_GE(fresh[status], 1) << status;
    }
    EXPECT_EQ(st.pendantStatus, 0x1C);
}

} // namespace
} // namespace ncbridge_test
