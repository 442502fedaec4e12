/*
 * One process-wide vector holds the events. record appends to it while the caller holds the world
 * lock, stamping each entry with the virtual time and the calling thread. The public readers take
 * the lock themselves and return copies, and a reset hook empties the log with the rest of the
 * world.
 */
#include "os/sim/event_log.h"

namespace ossim {

namespace {

// The vector is heap-allocated and never deleted, so it stays usable through program shutdown.
std::vector<Event>& log() {
    static auto* entries = new std::vector<Event>();
    return *entries;
}

ResetHook resetLog([](World::Lock&) { log().clear(); });

} // namespace

void record(World::Lock& lock, Event event) {
    World& world = World::get();
    event.time = world.now();
    event.thread = world.self(lock).id;
    log().push_back(std::move(event));
}

std::vector<Event> events() {
    World::Lock lock(World::get().mutex);
    return log();
}

std::size_t eventCount() {
    World::Lock lock(World::get().mutex);
    return log().size();
}

// A mark at or past the end gives an empty result. For example, with 5 entries, mark 3 returns
// entries 3 and 4.
std::vector<Event> eventsSince(std::size_t mark) {
    World::Lock lock(World::get().mutex);
    if (mark >= log().size()) {
        return {};
    }
    return std::vector<Event>(log().begin() + static_cast<std::ptrdiff_t>(mark), log().end());
}

void clearEvents() {
    World::Lock lock(World::get().mutex);
    log().clear();
}

void note(const std::string& text) {
    World::Lock lock(World::get().mutex);
    Event e;
    e.kind = EventKind::note;
    e.text = text;
    record(lock, std::move(e));
}

} // namespace ossim
