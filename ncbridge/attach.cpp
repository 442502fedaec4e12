// Process attach and detach of the loaded library. Kept out of ncbridge_core so that a unit test
// that links the core runs them itself, once per fresh simulated world.
#include "ncbridge/frame/lifecycle.h"
#include "os/types.h"

#if defined(_WIN32)

extern "C" int OS_WINAPI DllMain(void* /*instance*/, os::Dword reason, void* reserved) {
    constexpr os::Dword processDetach = 0;
    constexpr os::Dword processAttach = 1;
    if (reason == processAttach) {
        ncbridge::libraryAttach();
    } else if (reason == processDetach) {
        // A non-null reserved argument: the process is ending, not the program freeing us.
        ncbridge::libraryDetach(reserved != nullptr);
    }
    return 1; // a load never fails on the library's own account
}

#else

#include "os/sim/modules.h"

namespace {

__attribute__((constructor)) void onLoad() {
    ncbridge::libraryAttach();
}
__attribute__((destructor)) void onUnload() {
    ncbridge::libraryDetach(ossim::processEnding());
}

} // namespace

#endif
