// Module paths: the executable's path is that of the calling thread's process.
#include "os/kernel.h"
#include "os/module.h"
#include "os/sim/sim.h"

#include <cstring>

namespace os {

Dword getModuleFileNameA(Module module, char* fileName, Dword size) {
    if (module != nullptr || fileName == nullptr || size == 0) {
        setLastError(errorInvalidParameter);
        return 0;
    }
    ossim::World& world = ossim::World::get();
    os::ProcessId process = 0;
    {
        ossim::World::Lock lock(world.mutex);
        process = world.self(lock).process;
    }
    std::string path = ossim::processExePath(process);
    // A path that does not fit is cut to size - 1 bytes, still terminated.
    Dword copied = static_cast<Dword>(path.size() < size ? path.size() : size - 1);
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    return copied;
}

} // namespace os
