// A lock for the program's threads that may be held across port calls: waiting for it is a
// port call (a 1 ms sleep per turn), so a thread that waits never blocks the others outside the
// platform, and an uncontended lock costs no call at all. Held only briefly, never across a
// blocking read.
#pragma once

#include "os/kernel.h"

#include <atomic>

namespace pendant {

class PortLock {
public:
    void lock() {
        while (held_.exchange(true, std::memory_order_acquire)) {
            os::sleep(1);
        }
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

} // namespace pendant
