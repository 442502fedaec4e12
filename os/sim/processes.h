// Simulated processes: the table both the process calls and process memory work on.
#pragma once

#include "os/sim/kernel_objects.h"
#include "os/sim/world.h"
#include "os/types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ossim {

struct Process {
    os::ProcessId id = 0;
    std::string exePath;
    // Live allocations by start address (32-bit, as the process is a 32-bit program).
    std::map<std::uint32_t, std::vector<unsigned char>> blocks;
    std::uint32_t nextAddress = 0x00A10000;
};

// What openProcess returns a handle to.
struct ProcessHandle : KernelObject {
    os::ProcessId process = 0;
    os::Dword access = 0;
    std::string describe() const override { return "process " + std::to_string(process); }
};

// The process of that id, or null.
Process* findProcess(World::Lock& lock, os::ProcessId id);

// ERROR_INSUFFICIENT_BUFFER, which the path and version reads report.
constexpr os::Dword errorInsufficientBuffer = 122;

// The program's process id: the first process of every world.
constexpr os::ProcessId programProcessId = 0x0F00;

} // namespace ossim
