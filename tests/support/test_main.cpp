// Test entry. On the simulated platform every test starts in a fresh world: no windows, no
// kernel objects, an empty event log and the clock at 0.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "os/sim/sim.h"

namespace {

class FreshWorld : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ossim::resetWorld(); }
};

} // namespace
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if !defined(_WIN32)
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
#endif
    return RUN_ALL_TESTS();
}
