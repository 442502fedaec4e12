/*
 * Creates the simulated process once, gives the executable a product version when one is asked
 * for, and returns a callback that moves each calling thread into that process and names it.
 */
#include "sim/host_process.h"

#include "os/sim/sim.h"

namespace simhost {

std::function<void(const char*)> ncStudioProcess(const std::string& exePath,
                                                 std::uint32_t productVersionMS) {
    os::ProcessId process = ossim::createProcess(exePath);
    if (productVersionMS != 0) {
        ossim::setFileProductVersion(exePath, productVersionMS);
    }
    return [process](const char* threadName) {
        ossim::enterProcess(process);
        ossim::nameThread(threadName);
    };
}

} // namespace simhost
