// Memory of simulated processes: allocations at 32-bit addresses, every access bounds-checked
// against one live block, nothing touched by a refused access.
#include "os/kernel.h"
#include "os/process.h"
#include "os/sim/process_memory.h"
#include "os/sim/sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// All four rights, so the fixture's handle can allocate, read, write and query.
constexpr os::Dword allAccess =
    os::processVmOperation | os::processVmRead | os::processVmWrite | os::processQueryInformation;

std::uint32_t addressOf(void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

void* at(std::uint32_t address) {
    return reinterpret_cast<void*>(std::uintptr_t{address});
}

// Each test gets a fresh host with one 64-byte block at base; members initialize in declaration
// order, so the handle exists before the allocation uses it.
struct HostMemory : testing::Test {
    os::ProcessId host = ossim::createProcess("C:\\NcStudio\\NcStudio.exe");
    os::Handle process = os::openProcess(allAccess, 0, host);
    void* block =
        os::virtualAllocEx(process, nullptr, 64, os::memCommit | os::memReserve, os::pageReadWrite);
    std::uint32_t base = addressOf(block);
};

TEST_F(HostMemory, WritesAndReadsInsideABlock) {
    ASSERT_NE(process, nullptr);
    ASSERT_NE(block, nullptr);
    // The upper 32 bits of the returned pointer are zero.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) >> 32, 0u); // a 32-bit process's address
    EXPECT_EQ(ossim::liveAllocations(host), 1u);
    EXPECT_EQ(ossim::processExePath(host), "C:\\NcStudio\\NcStudio.exe");

    char in[64];
    for (int i = 0; i < 64; ++i) {
        in[i] = static_cast<char>(i);
    }
    std::size_t done = 0;
    EXPECT_EQ(os::writeProcessMemory(process, block, in, sizeof in, &done), 1);
    EXPECT_EQ(done, 64u);
    char out[16] = {};
    // A 16-byte read at base + 48 ends exactly at the block's end and is allowed.
    EXPECT_EQ(os::readProcessMemory(process, at(base + 48), out, 16, &done), 1);
    EXPECT_EQ(std::memcmp(out, in + 48, 16), 0);

    // The host's side of the same memory, as its list view uses it.
    char poked[4] = {'a', 'b', 'c', 'd'};
    // Writes from the host's side, addressed by process id rather than by a handle.
    EXPECT_TRUE(ossim::pokeProcessMemory(host, base + 8, poked, 4));
    // readProcessBytes and writeProcessBytes take the World lock as an argument, so the caller
    // holds the world's mutex through these calls; here it stays held until the test ends.
    ossim::World::Lock lock(ossim::World::get().mutex);
    char seen[4] = {};
    EXPECT_TRUE(ossim::readProcessBytes(lock, host, base + 8, seen, 4));
    EXPECT_EQ(std::memcmp(seen, poked, 4), 0);
    // base + 62 with 4 bytes ends at base + 66, past the 64-byte block, so both the read and the
    // write fail.
    EXPECT_FALSE(ossim::readProcessBytes(lock, host, base + 62, seen, 4));
    EXPECT_FALSE(ossim::writeProcessBytes(lock, host, base + 62, poked, 4));
}

TEST_F(HostMemory, AccessOutsideOneLiveBlockFailsAndCopiesNothing) {
    void* second = os::virtualAllocEx(process, nullptr, 64, os::memCommit, os::pageReadWrite);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* what;
        std::uint32_t address;
        std::size_t size;
    };
    // Traced against the 64-byte block at base: +60 with 8 ends at +68, +64 starts at the end, -4
    // starts before it, the span case ends 32 bytes into the second block, and 0xFFFFFFF0 + 0x20
    // passes 32 bits.
    const Case cases[] = {
        {"runs past the end", base + 60, 8},
        {"starts at the end", base + 64, 1},
        {"starts before the block", base - 4, 8},
        {"spans into the next block", base + 32, addressOf(second) - base},
        {"address zero", 0, 4},
        {"ends beyond 4 GiB", 0xFFFFFFF0u, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> buffer(c.size, 1);
        // done starts at 99 and the buffer at 1, so the checks show a refused read sets done to 0
        // and writes no byte.
        std::size_t done = 99;
        os::setLastError(0);
        EXPECT_EQ(os::readProcessMemory(process, at(c.address), buffer.data(), c.size, &done), 0);
        EXPECT_EQ(os::getLastError(), os::errorPartialCopy);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(buffer[0], 1);
        EXPECT_EQ(os::writeProcessMemory(process, at(c.address), buffer.data(), c.size, &done), 0);
    }
    // The refused writes left the blocks as they were.
    char out[8] = {1};
    EXPECT_EQ(os::readProcessMemory(process, at(base + 56), out, 8, nullptr), 1);
    EXPECT_EQ(std::count(out, out + 8, 0), 8);
}

TEST_F(HostMemory, FreedBlockIsGoneAndStaysGone) {
    // memRelease needs size 0 and the block's own base: a nonzero size or an interior address
    // fails and the block stays live.
    EXPECT_EQ(os::virtualFreeEx(process, block, 64, os::memRelease), 0); // release takes size 0
    EXPECT_EQ(os::virtualFreeEx(process, at(base + 4), 0, os::memRelease), 0);
    EXPECT_EQ(os::virtualFreeEx(process, block, 0, os::memRelease), 1);
    EXPECT_EQ(ossim::liveAllocations(host), 0u);
    char out[4];
    EXPECT_EQ(os::readProcessMemory(process, block, out, 4, nullptr), 0);
    EXPECT_EQ(os::virtualFreeEx(process, block, 0, os::memRelease), 0);
    // A new block never reuses the freed address.
    void* next = os::virtualAllocEx(process, nullptr, 64, os::memCommit, os::pageReadWrite);
    EXPECT_NE(next, block);
}

TEST_F(HostMemory, AccessNeedsTheRightsTheHandleWasOpenedWith) {
    // Read rights alone allow reads but refuse writes and allocations, each setting
    // errorAccessDenied.
    os::Handle readOnly = os::openProcess(os::processVmRead, 0, host);
    char out[4] = {};
    EXPECT_EQ(os::readProcessMemory(readOnly, block, out, 4, nullptr), 1);
    EXPECT_EQ(os::writeProcessMemory(readOnly, block, out, 4, nullptr), 0);
    EXPECT_EQ(os::getLastError(), os::errorAccessDenied);
    EXPECT_EQ(os::virtualAllocEx(readOnly, nullptr, 16, os::memCommit, os::pageReadWrite), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorAccessDenied);
    os::closeHandle(readOnly);

    // An unknown process id gives null with errorInvalidParameter, and a zero-size allocation
    // gives null.
    EXPECT_EQ(os::openProcess(allAccess, 0, 0x7777), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorInvalidParameter);
    EXPECT_EQ(os::virtualAllocEx(process, nullptr, 0, os::memCommit, os::pageReadWrite), nullptr);
}

TEST_F(HostMemory, EveryAccessIsLoggedWithProcessAndAddress) {
    std::size_t mark = ossim::eventCount();
    char out[4];
    // A single failed read logs exactly one memory event, naming the process id and the address in
    // hex.
    os::readProcessMemory(process, at(base + 62), out, 4, nullptr);
    auto log = ossim::eventsSince(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ossim::EventKind::memory);
    char expected[96];
    std::snprintf(expected, sizeof expected, "read process %u at 0x%08X size 4 failed", host,
                  base + 62);
    EXPECT_EQ(log[0].text, expected);
}

TEST(Processes, ThreadsLiveInTheProcessTheyWereCreatedIn) {
    EXPECT_EQ(os::getCurrentProcessId(), ossim::programProcess());
    EXPECT_EQ(ossim::processExePath(ossim::programProcess()), "Jogbridge.exe");
    os::ProcessId host = ossim::createProcess("NcStudio.exe");
    // enterProcess moves the calling thread into host, and threads it creates afterwards report
    // the host's id rather than the program's.
    ossim::enterProcess(host);
    EXPECT_EQ(os::getCurrentProcessId(), host);
    os::ProcessId seen = 0;
    os::Handle thread = os::createThread(
        nullptr, 0,
        [](void* out) -> os::Dword {
            *static_cast<os::ProcessId*>(out) = os::getCurrentProcessId();
            return 0;
        },
        &seen, 0, nullptr);
    os::waitForSingleObject(thread, os::infinite);
    os::closeHandle(thread);
    EXPECT_EQ(seen, host);
}

} // namespace
