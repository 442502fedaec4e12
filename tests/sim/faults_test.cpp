// Forced failures: the named port function fails the given number of times, then works again;
// a negative count fails it until the faults are cleared.
#include "os/kernel.h"
#include "os/process.h"
#include "os/sim/sim.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Pairs a function name, as failCalls takes it, with the last-error code that function should
// leave when a forced fault makes it fail.
struct FaultCase {
    const char* function;
    os::Dword error;
};

TEST(ForcedFaults, EachNamedCallFailsAsOftenAsAskedThenWorks) {
    os::ProcessId host = ossim::createProcess("NcStudio.exe");
    constexpr os::Dword access = os::processVmOperation | os::processVmRead | os::processVmWrite;
    os::Handle process = os::openProcess(access, 0, host);
    // The read and write wrappers all target this one block, allocated before any fault is set, so
    // a forced virtualAllocEx failure never touches it.
    void* block = os::virtualAllocEx(process, nullptr, 16, os::memCommit, os::pageReadWrite);
    char bytes[4] = {};

    // Each call returns whether it succeeded, keeps its error and cleans up after itself.
    os::Dword error = 0;
    std::map<std::string, std::function<bool()>> calls{
        {"openProcess",
         [&] {
             os::Handle h = os::openProcess(access, 0, host);
             error = os::getLastError();
             os::closeHandle(h);
             return h != nullptr;
         }},
        {"virtualAllocEx",
         [&] {
             void* p = os::virtualAllocEx(process, nullptr, 8, os::memCommit, os::pageReadWrite);
             error = os::getLastError();
             os::virtualFreeEx(process, p, 0, os::memRelease);
             return p != nullptr;
         }},
        {"writeProcessMemory",
         [&] {
             bool ok = os::writeProcessMemory(process, block, bytes, 4, nullptr) == 1;
             error = os::getLastError();
             return ok;
         }},
        {"readProcessMemory",
         [&] {
             bool ok = os::readProcessMemory(process, block, bytes, 4, nullptr) == 1;
             error = os::getLastError();
             return ok;
         }},
        {"createMutexA",
         [&] {
             os::Handle h = os::createMutexA(nullptr, 0, nullptr);
             error = os::getLastError();
             os::closeHandle(h);
             return h != nullptr;
         }},
    };
    const FaultCase cases[] = {
        {"openProcess", os::errorAccessDenied},        {"virtualAllocEx", os::errorNotEnoughMemory},
        {"writeProcessMemory", os::errorAccessDenied}, {"readProcessMemory", os::errorAccessDenied},
        {"createMutexA", os::errorAccessDenied},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.function);
        auto& call = calls.at(c.function);
        // A count of 2 fails the next two calls and lets the third succeed, so the three checks
        // below pin the count exactly; the error is checked only after the first failure.
        ossim::failCalls(c.function, 2);
        EXPECT_FALSE(call());
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(call());
        EXPECT_TRUE(call());
        // Other functions are not affected.
        ossim::failCalls(c.function, -1);
        // Every wrapper in the map runs here: only the named one fails and all others succeed,
        // which also shows the earlier count of two was used up and did not spread to other names.
        for (auto& [name, other] : calls) {
            EXPECT_EQ(other(), name != c.function) << name;
        }
        // A negative count is not used up by calls; it still fails after the loop, and only
        // clearFaults ends it.
        EXPECT_FALSE(call());
        ossim::clearFaults();
        EXPECT_TRUE(call());
    }
}

TEST(ForcedFaults, TakeFaultCountsDownForAnyName) {
    // takeFault uses up one fault per call and reports whether one was left, for any name, even
    // one no wrapper here calls.
    ossim::failCalls("getKeyboardState", 1);
    EXPECT_TRUE(ossim::takeFault("getKeyboardState"));
    EXPECT_FALSE(ossim::takeFault("getKeyboardState"));
    // A count of 3 followed by 0 leaves no fault at all, so the later call overrides the earlier
    // one rather than adding to it.
    ossim::failCalls("getKeyboardState", 3);
    ossim::failCalls("getKeyboardState", 0); // zero clears it
    EXPECT_FALSE(ossim::takeFault("getKeyboardState"));
}

} // namespace
