// Per-thread message queues of the simulated desktop, for the parts of the platform that put
// messages in them without going through postMessageA (injected input).
#pragma once

#include "os/sim/world.h"
#include "os/types.h"

namespace ossim {

// Appends a posted message to the queue of the window's thread; false for a dead window.
bool enqueuePosted(World::Lock& lock, os::Hwnd window, unsigned message, os::WParam wParam,
                   os::LParam lParam);

// The process of the thread whose message the calling thread handles now: the sender of a
// message sent from another thread, else the calling thread's own process.
os::ProcessId senderProcess(World::Lock& lock);

} // namespace ossim
