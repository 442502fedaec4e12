// What PendantLink keeps besides its public flags: the receiver's two handles and the reader
// thread's handle, and the two locks over them.
//
// `transition` lets one thread at a time open or close the link, so two threads opening at
// once cannot start two readers or leak a handle. `use` covers each use of a handle against its
// closing: a feature report is sent on a handle that stays open until the send returns. The
// reader's blocking read is made without either lock: the close cancels it instead.
#pragma once

#include "os/types.h"
#include "pendant/link.h"
#include "pendant/port_lock.h"

#include <atomic>

namespace pendant {

struct PendantLink::Handles {
    std::atomic<os::Handle> input{os::invalidHandle()};
    std::atomic<os::Handle> feature{os::invalidHandle()};
    // Counts the input handles installed, so that the reader closes only the one it read from.
    std::atomic<unsigned> inputGeneration{0};
    unsigned readGeneration = 0;       // reader thread only
    os::Handle readerThread = nullptr; // under transition
    os::Hwnd ownerWindow = nullptr;    // under transition
    PortLock transition;
    PortLock use;
};

inline bool isOpen(os::Handle handle) {
    return handle != os::invalidHandle() && handle != nullptr;
}

} // namespace pendant
