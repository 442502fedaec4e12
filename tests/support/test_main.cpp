// Test entry. On the simulated platform every test starts in a fresh world: no windows, no
// kernel objects, an empty event log and the clock at 0; a test that fails under a seeded
// schedule names its seed.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "os/sim/sim.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

const char* program = "";

class FreshWorld : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ossim::resetWorld(); }

    // A failure under a seeded schedule names the seed, so that the run can be repeated.
    void OnTestEnd(const testing::TestInfo& info) override {
        const std::optional<std::uint64_t> seed = ossim::scheduleSeed();
        if (info.result()->Failed() && seed) {
            std::printf("schedule seed %llu: OSSIM_SEED=%llu %s --gtest_filter=%s.%s repeats it\n",
                        static_cast<unsigned long long>(*seed),
                        static_cast<unsigned long long>(*seed), program, info.test_suite_name(),
                        info.name());
        }
    }
};

} // namespace
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if !defined(_WIN32)
    program = argv[0];
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
#endif
    return RUN_ALL_TESTS();
}
