// The host guard: a waiter gives up after 500 ms and answers from stored values; an abandoned
// or failed wait counts as acquired.
#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "os/kernel.h"
#include "os/sim/sim.h"

#include <gtest/gtest.h>

#include <functional>

namespace ncbridge_test {
namespace {

struct Holder {
    os::Dword holdMs;
    bool release;
};

// Another thread of the process takes the named mutex, holds it, and lets it go or ends
// without releasing it (abandonment).
os::Dword OS_WINAPI holdMutex(void* param) {
    const Holder& holder = *static_cast<const Holder*>(param);
    os::Handle mutex = os::createMutexA(nullptr, 0, "kqxoehbm");
    os::waitForSingleObject(mutex, os::infinite);
    os::sleep(holder.holdMs);
    if (holder.release) {
        os::releaseMutex(mutex);
    }
    os::closeHandle(mutex);
    return 0;
}

// Another thread tries the named mutex without waiting: whether it is free.
os::Dword OS_WINAPI tryMutex(void* param) {
    auto& result = *static_cast<os::Dword*>(param);
    os::Handle mutex = os::createMutexA(nullptr, 0, "kqxoehbm");
    result = os::waitForSingleObject(mutex, 0);
    if (result == os::waitObject0 || result == os::waitAbandoned) {
        os::releaseMutex(mutex);
    }
    os::closeHandle(mutex);
    return 0;
}

os::Dword triedFromAnotherThread() {
    os::Dword result = os::waitFailed;
    os::Handle thread = os::createThread(nullptr, 0, tryMutex, &result, 0, nullptr);
    os::waitForSingleObject(thread, os::infinite);
    os::closeHandle(thread);
    return result;
}

class GuardTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        bindHost();
        addChild(host.statusDialog, "Static", "点动");
        addChild(host.statusDialog, "Static", "运行");
        addRadio(host.jogPanel, "0.5 mm", true);
    }

    // Runs `call` while another thread holds the mutex; returns its result and virtual duration.
    std::pair<int, std::uint64_t> whileHeld(const Holder& holder,
                                            const std::function<int()>& call) {
        os::Handle thread =
            os::createThread(nullptr, 0, holdMutex, const_cast<Holder*>(&holder), 0, nullptr);
        os::sleep(10); // the holder takes the mutex first
        const std::uint64_t start = ossim::now();
        const int result = call();
        const std::uint64_t took = ossim::now() - start;
        os::waitForSingleObject(thread, os::infinite);
        os::closeHandle(thread);
        return {result, took};
    }
};

TEST_F(GuardTest, TimeOutAnswersStoredValuesAndLeavesTheHostAlone) {
    const Holder holder{600, true};
    st.pendantStatus = 0x02;
    st.lastStepCode = 4;
    st.ctrlJogLatch = 1;
    const std::size_t before = ossim::eventCount();

    auto [status, statusTook] = whileHeld(holder, [] { return GetMaState(); });
    EXPECT_EQ(status, 0x02);
    EXPECT_EQ(statusTook, 500u);
    auto [step, stepTook] = whileHeld(holder, [] { return GetMaStep(); });
    EXPECT_EQ(step, 4); // without the latch bit
    EXPECT_EQ(stepTook, 500u);
    auto [key, keyTook] = whileHeld(holder, [] { return KeyBoardProc(256, 2); });
    EXPECT_EQ(key, 1);
    EXPECT_EQ(keyTook, 500u);

    EXPECT_TRUE(postedSince(before).empty()) << logSince(before);
    EXPECT_EQ(st.pendantStatus, 0x02);
    EXPECT_EQ(st.lastStepCode, 4);
}

TEST_F(GuardTest, ShortHoldIsWaitedFor) {
    const Holder holder{300, true};
    auto [status, took] = whileHeld(holder, [] { return GetMaState(); });
    EXPECT_EQ(status, 0x15); // jog mode, running, mapping on
    EXPECT_EQ(took, 290u);
}

TEST_F(GuardTest, AbandonedOrFailedWaitCountsAsAcquired) {
    // Abandoned: the holder ended without releasing.
    const Holder abandoning{50, false};
    auto [status, took] = whileHeld(abandoning, [] { return GetMaState(); });
    EXPECT_EQ(status, 0x15);
    EXPECT_EQ(took, 40u);
    // The call released what it acquired: another thread finds the mutex free. (A second call
    // on this thread would not tell: the mutex is its owner's to take again.)
    EXPECT_EQ(triedFromAnotherThread(), os::waitObject0);

    // Failed: a handle that is no longer valid.
    os::Handle closed = os::createMutexA(nullptr, 0, nullptr);
    os::closeHandle(closed);
    st.libraryMutex = closed;
    st.pendantStatus = 0;
    EXPECT_EQ(GetMaState(), 0x15);

    // No mutex at all: no serialisation, the work is done.
    st.libraryMutex = nullptr;
    st.pendantStatus = 0;
    EXPECT_EQ(GetMaState(), 0x15);
}

} // namespace
} // namespace ncbridge_test
