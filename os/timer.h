// Window timers (user32 shape): a timer set on a window puts WM_TIMER in its thread's queue once
// per period, when the queue has nothing else to give; ticks missed while busy do not pile up.
#pragma once

#include "os/types.h"

namespace os {

// Nonzero (the timer's id) on success; 0 for a window that does not exist. A second call with
// the same window and id restarts that timer with the new period. No timer procedures: the
// system only ever asks for WM_TIMER.
std::uintptr_t setTimer(Hwnd window, std::uintptr_t id, unsigned elapse, void* timerProc);
int killTimer(Hwnd window, std::uintptr_t id);

} // namespace os
