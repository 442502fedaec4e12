// Events: an auto-reset event lets exactly one wait through per set; a manual-reset event stays
// set until reset.
#include "os/kernel.h"
#include "os/sim/kernel_objects.h"

namespace ossim {

namespace {

// signalled reports set for any thread. acquire runs when a wait takes the event and clears set
// only for an auto-reset event, so one waiter passes per setEvent, while a manual-reset event lets
// every waiter through until resetEvent.
struct Event : Waitable {
    std::string name;
    bool manualReset = false;
    bool set = false;

    std::string describe() const override {
        return name.empty() ? "event" : "event \"" + name + "\"";
    }
    bool signalled(os::ThreadId) const override { return set; }
    os::Dword acquire(os::ThreadId) override {
        if (!manualReset) {
            set = false;
        }
        return os::waitObject0;
    }
};

// Shared by setEvent and resetEvent: returns 1, or 0 with errorInvalidHandle when the handle is
// not an Event. Only setting calls world.changed, since clearing the flag cannot satisfy any wait.
int changeEvent(os::Handle handle, bool set) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock);
    auto e = lookupAs<Event>(lock, handle);
    if (!e) {
        os::setLastError(os::errorInvalidHandle);
        return 0;
    }
    e->set = set;
    if (set) {
        world.changed(lock);
    }
    return 1;
}

} // namespace

} // namespace ossim

namespace os {

Handle createEventA(const void* security, int manualReset, int initialState, const char* name) {
    (void)security;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    return ossim::createOrOpen<ossim::Event>(lock, name, [&] {
        auto e = std::make_shared<ossim::Event>();
        // A null name is kept as empty, which describe shows as plain event.
        e->name = name != nullptr ? name : "";
        e->manualReset = manualReset != 0;
        e->set = initialState != 0;
        return e;
    });
}

int setEvent(Handle event) {
    return ossim::changeEvent(event, true);
}

int resetEvent(Handle event) {
    return ossim::changeEvent(event, false);
}

} // namespace os
