// Test control of the world: reset, thread names, the deadlock handler, the schedule's seed and
// the watchdog.
#include "os/sim/modules.h"
#include "os/sim/processes.h"
#include "os/sim/sim.h"

namespace ossim {

namespace {
// A handler a test set must not outlive the test.
ResetHook resetDeadlockHandler([](World::Lock&) { World::get().setDeadlockHandler(nullptr); });
} // namespace

void resetWorld() {
    World::get().reset(programProcessId);
    // A fresh world is a fresh program: the libraries it loaded go with the old one. Unloaded
    // after the reset, when no window, hook or waiting thread of the old world can reach them.
    unloadAllModules();
}

void nameThread(const std::string& name) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock).name = name;
}

void setDeadlockHandler(std::function<void(const std::string&)> handler) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.setDeadlockHandler(std::move(handler));
}

void setScheduleSeed(std::optional<std::uint64_t> seed) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.setScheduleSeed(lock, seed);
}

std::optional<std::uint64_t> scheduleSeed() {
    World& world = World::get();
    World::Lock lock(world.mutex);
    return world.scheduleSeed();
}

void setWatchdogLimit(std::uint64_t milliseconds) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.setWatchdogLimit(lock, milliseconds);
}

} // namespace ossim
