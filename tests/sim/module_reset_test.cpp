// A reset is a fresh program: the modules the old world loaded are unloaded and forgotten.
#include "os/kernel.h"
#include "os/module.h"
#include "os/sim/sim.h"

#include <gtest/gtest.h>

namespace {

using CountFn = int (*)();

int countOnce(os::Module module) {
    auto count = reinterpret_cast<CountFn>(os::getProcAddress(module, "contractCount"));
    return count != nullptr ? count() : -1;
}

TEST(ModuleReset, ResetUnloadsWhatTheOldWorldLoaded) {
    os::Module first = os::loadLibraryA("contract_module");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(countOnce(first), 1);
    EXPECT_EQ(countOnce(first), 2);
    // Loaded twice, it takes two frees to unload; its state lives on meanwhile.
    os::Module again = os::loadLibraryA("contract_module.dll");
    EXPECT_EQ(again, first);
    EXPECT_EQ(countOnce(again), 3);

    ossim::resetWorld();
    EXPECT_EQ(os::freeLibrary(first), 0);
    EXPECT_EQ(os::getLastError(), os::errorInvalidHandle);
    os::Module fresh = os::loadLibraryA("contract_module.dll");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(countOnce(fresh), 1);
    EXPECT_EQ(os::freeLibrary(fresh), 1);
    EXPECT_EQ(os::freeLibrary(fresh), 0);
}

} // namespace
