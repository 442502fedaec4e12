// Virtual time: sleep, the tick counter and the clock as tests see it.
#include "os/kernel.h"
#include "os/sim/sim.h"

namespace ossim {

namespace {
// getTickCount() is this plus the virtual time, as a wrapping 32-bit counter.
os::Dword tickBase = 0;
ResetHook resetTicks([](World::Lock&) { tickBase = 0; });
} // namespace

std::uint64_t now() {
    World& world = World::get();
    World::Lock lock(world.mutex);
    return world.now();
}

void setTickCount(os::Dword ticks) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    tickBase = ticks - static_cast<os::Dword>(world.now());
}

} // namespace ossim

namespace os {

void sleep(Dword milliseconds) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    if (milliseconds == 0) {
        // Gives the rest of the turn to a thread that is ready, as Windows does.
        world.yield(lock);
        return;
    }
    std::string call = "Sleep(" + std::to_string(milliseconds) + ")";
    world.block(lock, call.c_str(), ossim::deadlineAfter(world, milliseconds), nullptr);
}

Dword getTickCount() {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    return static_cast<Dword>(ossim::tickBase + world.now());
}

} // namespace os
