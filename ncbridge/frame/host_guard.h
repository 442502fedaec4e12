// The host guard: KeyBoardProc, GetMaState and GetMaStep drive or read the host's windows only
// while they hold libraryMutex. A waiter gives up after 500 ms and answers from stored values.
#pragma once

#include "os/types.h"

namespace ncbridge {

constexpr unsigned hostGuardTimeout = 500;

class HostGuard {
public:
    // Waits for the mutex. An abandoned or failed wait counts as acquired: a crashed owner or a
    // broken handle must not silence the pendant.
    HostGuard();
    ~HostGuard();
    HostGuard(const HostGuard&) = delete;
    HostGuard& operator=(const HostGuard&) = delete;

    bool timedOut() const { return timedOut_; }

private:
    os::Handle mutex_ = nullptr;
    bool timedOut_ = false;
};

} // namespace ncbridge
