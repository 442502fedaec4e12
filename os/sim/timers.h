// Window timers as the message queues see them: a due timer of the thread gives one WM_TIMER
// when nothing else is queued, and a thread waiting for messages wakes when its next one is due.
#pragma once

#include "os/sim/world.h"
#include "os/window.h"

namespace ossim {

// Takes (or, with remove false, only looks at) a due timer of `thread` that passes the
// filters; taking it starts its next period.
bool takeTimer(World::Lock& lock, os::ThreadId thread, os::Msg* out, os::Hwnd window,
               unsigned filterMin, unsigned filterMax, bool remove);
// When the earliest timer of `thread` that passes the filters is due (never: none).
std::uint64_t nextTimerDue(World::Lock& lock, os::ThreadId thread, os::Hwnd window,
                           unsigned filterMin, unsigned filterMax);

} // namespace ossim
