// The program's library binding with a library whose state reader never returns, as a hung
// library would: the poll thread stays in it for good. Everything else does nothing.
#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"

namespace hostlink {

std::atomic<os::Module> libraryModule{nullptr};
std::atomic<os::Hwnd> hostWindow{nullptr};
std::atomic<os::ThreadId> hostThreadId{0};
std::atomic<int> pendantEnabled{0};
std::atomic<int> displayStateBits{0};
std::atomic<int> mappingActive{0};
const char* const defaultHostCaption = "Quellan无线手轮JW40驱动 维宏系统专用";
std::string hostModulePath;
int hostVersionFlag = 0;
std::string hostCaption = defaultHostCaption;

bool LoadLibraryModule() {
    return false;
}
void FreeLibraryModule() {}
void EnableMapping(int) {}
void PollState() {
    ossim::note("GetMaState hangs");
    os::sleep(os::infinite);
}
bool PollStep(int&) {
    return false;
}
int ForwardKeyEvent(unsigned, unsigned) {
    return 0;
}
int CheckForeground(DiscoveryState&, os::Hwnd) {
    return 0;
}

} // namespace hostlink
