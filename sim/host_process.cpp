#include "sim/host_process.h"

#include "os/sim/sim.h"

namespace simhost {

std::function<void(const char*)> ncStudioProcess(const std::string& exePath) {
    os::ProcessId process = ossim::createProcess(exePath);
    return [process](const char* threadName) {
        ossim::enterProcess(process);
        ossim::nameThread(threadName);
    };
}

} // namespace simhost
