// Memory of simulated processes. Addresses are the 32-bit values virtualAllocEx handed out (the
// host is a 32-bit program); they are not pointers of the real process.
#pragma once

#include "os/sim/world.h"
#include "os/types.h"

#include <cstddef>
#include <cstdint>

namespace ossim {

// Copy between a simulated process's memory and the caller. False, with nothing copied, when
// the process is unknown or the range is not inside one live allocation.
bool readProcessBytes(World::Lock& lock, os::ProcessId process, std::uint32_t address, void* out,
                      std::size_t size);
bool writeProcessBytes(World::Lock& lock, os::ProcessId process, std::uint32_t address,
                       const void* in, std::size_t size);

} // namespace ossim
