// An hour of shop use, scripted: keys, jogs, a held jog, runs, a confirmation box and the
// coordinate automation, with the program's poll every 80 ms throughout.
#pragma once

#include "bench/session.h"

namespace bench {

// Plays the script until `minutes` of virtual time have passed; returns the virtual
// milliseconds it covered.
std::uint64_t playShopHour(Session& s, int minutes = 60);

} // namespace bench
