// The simulated UTC date and time: set by a test, it then moves with virtual time.
#pragma once

#include "os/kernel.h"

namespace ossim {

// getSystemTime() gives this now and moves on with the virtual clock. A reset sets
// 2026-03-14 09:30:00.000 UTC (a Saturday); wDayOfWeek is ignored and computed.
void setSystemTime(const os::SystemTime& utc);

} // namespace ossim
