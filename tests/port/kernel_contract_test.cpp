// Contract of the kernel objects: mutexes, events, threads and handles behave as on Windows.
#include "os/kernel.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using contract::joinTask;
using contract::startTask;
using contract::Task;

// A create with initialOwner on an existing name opens the same mutex and reports
// errorAlreadyExists. This thread still holds it, so the other thread's wait times out.
TEST(KernelContractMutex, NamedMutexHeldElsewhereTimesOutAndSecondCreateOpensIt) {
    os::Handle mine = os::createMutexA(nullptr, 1, "contract-mutex-held");
    ASSERT_NE(mine, nullptr);
    // A fresh name leaves the last error at success, unlike the case of opening an existing mutex.
    EXPECT_EQ(os::getLastError(), os::errorSuccess);

    os::Dword createError = 0;
    os::Dword waited = 0;
    // Runs on another thread, because the owner's own wait would succeed at once: ownership is
    // recursive.
    Task other{[&]() -> os::Dword {
        os::Handle same = os::createMutexA(nullptr, 1, "contract-mutex-held");
        createError = os::getLastError();
        waited = os::waitForSingleObject(same, 100);
        os::closeHandle(same);
        return 0;
    }};
    // joinTask waits for the thread, closes its handle and returns the exit code, so the captured
    // results are read only after the thread ends.
    joinTask(startTask(other));
    EXPECT_EQ(createError, os::errorAlreadyExists);
    EXPECT_EQ(waited, os::waitTimeout); // initialOwner of an existing mutex is ignored

    // The creating thread has owned the mutex since creation, so its release succeeds.
    EXPECT_EQ(os::releaseMutex(mine), 1);
    os::closeHandle(mine);
}

TEST(KernelContractMutex, OwnerThatEndsWithoutReleasingAbandonsIt) {
    os::Handle mutex = os::createMutexA(nullptr, 0, "contract-mutex-abandoned");
    // The thread takes the free mutex and ends still holding it; its wait result becomes its exit
    // code.
    Task owner{[&]() -> os::Dword { return os::waitForSingleObject(mutex, os::infinite); }};
    EXPECT_EQ(joinTask(startTask(owner)), os::waitObject0);

    // The next wait gets waitAbandoned instead of waitObject0, and it still gains ownership.
    EXPECT_EQ(os::waitForSingleObject(mutex, 0), os::waitAbandoned);
    // The abandoned wait owns it: released once, it is ordinary again.
    EXPECT_EQ(os::releaseMutex(mutex), 1);
    EXPECT_EQ(os::waitForSingleObject(mutex, 0), os::waitObject0);
    EXPECT_EQ(os::releaseMutex(mutex), 1);
    os::closeHandle(mutex);
}

// The mutex is created owned and then waited on again by its owner, so it is held twice.
TEST(KernelContractMutex, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
    os::Handle mutex = os::createMutexA(nullptr, 1, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(os::waitForSingleObject(mutex, 0), os::waitObject0);

    // Starts at 1, so a stored 0 shows that the release was tried and refused.
    os::Dword releasedByOther = 1;
    os::Dword otherError = 0;
    os::Dword otherWait = 0;
    Task other{[&]() -> os::Dword {
        releasedByOther = static_cast<os::Dword>(os::releaseMutex(mutex));
        otherError = os::getLastError();
        otherWait = os::waitForSingleObject(mutex, 0);
        return 0;
    }};
    joinTask(startTask(other));
    // Another thread can neither release the mutex (0 and errorNotOwner) nor take it while it is
    // held.
    EXPECT_EQ(releasedByOther, 0u);
    EXPECT_EQ(otherError, os::errorNotOwner);
    EXPECT_EQ(otherWait, os::waitTimeout);

    // Taken twice, so released twice; a third release is refused.
    EXPECT_EQ(os::releaseMutex(mutex), 1);
    EXPECT_EQ(os::releaseMutex(mutex), 1);
    EXPECT_EQ(os::releaseMutex(mutex), 0);
    EXPECT_EQ(os::getLastError(), os::errorNotOwner);
    os::closeHandle(mutex);
}

// Two threads wait on a mutex this thread holds. After the release, one takes it, holds it 50 ms
// and releases it. The one that lost the race must keep waiting and then get it, well within its
// 5000 ms.
TEST(KernelContractMutex, WaiterThatLosesTheRaceForAFreedMutexWaitsOn) {
    os::Handle mutex = os::createMutexA(nullptr, 1, nullptr);
    auto takeAndHold = [&]() -> os::Dword {
        os::Dword r = os::waitForSingleObject(mutex, 5000);
        os::sleep(50);
        os::releaseMutex(mutex);
        return r;
    };
    Task a{takeAndHold};
    Task b{takeAndHold};
    os::Handle ta = startTask(a);
    os::Handle tb = startTask(b);
    // Gives both threads time to block before the release; this rests on timing, not on a
    // guarantee.
    os::sleep(20);
    os::releaseMutex(mutex);
    EXPECT_EQ(joinTask(ta), os::waitObject0);
    EXPECT_EQ(joinTask(tb), os::waitObject0);
    os::closeHandle(mutex);
}

// Each waiter reports whether it saw the event within its time-out.
os::Dword waitersWoken(os::Handle event) {
    // Each waiter returns 1 if the event reached it within 300 ms, else 0, so the sum counts the
    // waiters woken.
    auto waiter = [&]() -> os::Dword {
        return os::waitForSingleObject(event, 300) == os::waitObject0 ? 1 : 0;
    };
    Task a{waiter};
    Task b{waiter};
    os::Handle ta = startTask(a);
    os::Handle tb = startTask(b);
    os::sleep(50); // both are waiting by now
    os::setEvent(event);
    // The sum is 1 for an auto-reset event and 2 for a manual-reset one, with the event set after
    // both waits began.
    return joinTask(ta) + joinTask(tb);
}

TEST(KernelContractEvent, AutoResetLetsExactlyOneWaitThrough) {
    // A second argument of 0 makes it auto-reset; it starts unsignalled.
    os::Handle event = os::createEventA(nullptr, 0, 0, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(waitersWoken(event), 1u);
    // The woken waiter consumed the signal, so the event is reset again.
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitTimeout);

    os::setEvent(event);
    // With no waiter, a set persists until one wait takes it; the next wait times out.
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitObject0);
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitTimeout);
    os::closeHandle(event);
}

TEST(KernelContractEvent, ManualResetStaysSetUntilReset) {
    // A second argument of 1 makes it manual-reset.
    os::Handle event = os::createEventA(nullptr, 1, 0, nullptr);
    EXPECT_EQ(waitersWoken(event), 2u);
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitObject0);
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitObject0);
    // resetEvent returns 1, and after it a zero time-out wait fails.
    EXPECT_EQ(os::resetEvent(event), 1);
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitTimeout);
    os::closeHandle(event);
}

// Two creates of one name give distinct handles to one event, so a set through either is seen
// through both.
TEST(KernelContractEvent, NamedEventIsSharedAndNamesAreOneSpace) {
    os::Handle first = os::createEventA(nullptr, 1, 0, "contract-event");
    os::Handle second = os::createEventA(nullptr, 1, 0, "contract-event");
    // Checked right after the second create, before any other call can overwrite the last error.
    EXPECT_EQ(os::getLastError(), os::errorAlreadyExists);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    os::setEvent(first);
    EXPECT_EQ(os::waitForSingleObject(second, 0), os::waitObject0);

    // A mutex cannot take the name of an event.
    EXPECT_EQ(os::createMutexA(nullptr, 0, "contract-event"), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorInvalidHandle);
    os::closeHandle(first);
    os::closeHandle(second);
}

TEST(KernelContractThread, SuspendedThreadRunsAfterResumeAndLeavesItsExitCode) {
    std::atomic<bool> ran{false};
    os::ThreadId seenId = 0;
    os::ProcessId seenProcess = 0;
    Task task{[&]() -> os::Dword {
        ran = true;
        seenId = os::getCurrentThreadId();
        seenProcess = os::getCurrentProcessId();
        return 42;
    }};
    os::ThreadId id = 0;
    // createSuspended keeps the body from running, and id receives the new thread's id.
    os::Handle thread = startTask(task, os::createSuspended, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, os::getCurrentThreadId());

    // A suspended thread is not signalled, so the 100 ms wait times out.
    EXPECT_EQ(os::waitForSingleObject(thread, 100), os::waitTimeout);
    EXPECT_FALSE(ran);
    os::Dword code = 0;
    EXPECT_EQ(os::getExitCodeThread(thread, &code), 1);
    // Until the thread ends, its exit code reads stillActive.
    EXPECT_EQ(code, os::stillActive);

    // resumeThread returns the previous suspend count. It is 1 here, so the thread now runs.
    EXPECT_EQ(os::resumeThread(thread), 1u);
    EXPECT_EQ(os::waitForSingleObject(thread, os::infinite), os::waitObject0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(seenId, id);
    EXPECT_EQ(seenProcess, os::getCurrentProcessId());
    // An ended thread stays signalled.
    EXPECT_EQ(os::waitForSingleObject(thread, 0), os::waitObject0);
    EXPECT_EQ(os::getExitCodeThread(thread, &code), 1);
    EXPECT_EQ(code, 42u);
    // An ended thread is not suspended, so resuming it returns 0.
    EXPECT_EQ(os::resumeThread(thread), 0u);
    os::closeHandle(thread);
}

// The thread blocks on a manual-reset event that is never set. terminateThread ends it with code 7
// instead of its own 1.
TEST(KernelContractThread, TerminatedThreadIsSignalledWithTheGivenCode) {
    os::Handle stop = os::createEventA(nullptr, 1, 0, nullptr);
    Task task{[&]() -> os::Dword {
        os::waitForSingleObject(stop, os::infinite);
        return 1;
    }};
    os::Handle thread = startTask(task);
    // Gives the thread time to reach its wait.
    os::sleep(20);
    EXPECT_EQ(os::terminateThread(thread, 7), 1);
    EXPECT_EQ(os::waitForSingleObject(thread, 1000), os::waitObject0);
    os::Dword code = 0;
    os::getExitCodeThread(thread, &code);
    EXPECT_EQ(code, 7u);
    os::closeHandle(thread);
    os::closeHandle(stop);
}

// After closeHandle, wait, setEvent and a second close each fail with errorInvalidHandle, and so
// does a live handle of the wrong kind.
TEST(KernelContractHandle, ClosedHandleIsRefusedEverywhere) {
    os::Handle event = os::createEventA(nullptr, 0, 0, nullptr);
    os::Handle mutex = os::createMutexA(nullptr, 0, nullptr);
    ASSERT_EQ(os::closeHandle(event), 1);

    // Clears the last error, so each check shows that the failing call set it.
    os::setLastError(0);
    EXPECT_EQ(os::waitForSingleObject(event, 0), os::waitFailed);
    EXPECT_EQ(os::getLastError(), os::errorInvalidHandle);
    EXPECT_EQ(os::setEvent(event), 0);
    EXPECT_EQ(os::getLastError(), os::errorInvalidHandle);
    os::setLastError(0);
    EXPECT_EQ(os::closeHandle(event), 0);
    EXPECT_EQ(os::getLastError(), os::errorInvalidHandle);
    // A handle of the wrong kind is no better.
    os::setLastError(0);
    EXPECT_EQ(os::setEvent(mutex), 0);
    EXPECT_EQ(os::getLastError(), os::errorInvalidHandle);
    os::Dword code = 0;
    // A mutex handle is not a thread, so getExitCodeThread fails with 0.
    EXPECT_EQ(os::getExitCodeThread(mutex, &code), 0);
    os::closeHandle(mutex);
}

// The 1234 set here is not seen by a new thread, which starts at 0, and the thread's 99 does not
// leak back.
TEST(KernelContractError, LastErrorBelongsToEachThread) {
    os::setLastError(1234);
    os::Dword seen = 0;
    Task task{[&]() -> os::Dword {
        seen = os::getLastError();
        os::setLastError(99);
        return 0;
    }};
    joinTask(startTask(task));
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(os::getLastError(), 1234u);
}

} // namespace
