/*
 * Scoped hold of libraryMutex: waits up to 500 ms and releases on scope exit.
 */
#include "ncbridge/frame/host_guard.h"

#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"

namespace ncbridge {

HostGuard::HostGuard() : mutex_(state.libraryMutex) {
    if (mutex_ != nullptr) {
        timedOut_ = os::waitForSingleObject(mutex_, hostGuardTimeout) == os::waitTimeout;
    }
}

HostGuard::~HostGuard() {
    // A timed-out wait holds nothing to release.
    if (!timedOut_ && mutex_ != nullptr) {
        os::releaseMutex(mutex_);
    }
}

} // namespace ncbridge
