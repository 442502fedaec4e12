// Mutexes with Win32 semantics: owned by a thread, recursively; released only by their owner;
// abandoned when the owner leaves the world, which the next waiter learns from waitAbandoned.
#include "os/kernel.h"
#include "os/sim/kernel_objects.h"
#include "os/sim/sim.h"

#include <vector>

namespace ossim {

namespace {

struct Mutex : Waitable {
    std::string name;
    os::ThreadId owner = 0;
    unsigned count = 0;
    bool abandoned = false;

    std::string describe() const override {
        return name.empty() ? "mutex" : "mutex \"" + name + "\"";
    }
    bool signalled(os::ThreadId waiter) const override { return owner == 0 || owner == waiter; }
    os::Dword acquire(os::ThreadId waiter) override {
        owner = waiter;
        ++count;
        if (abandoned) {
            abandoned = false;
            return os::waitAbandoned;
        }
        return os::waitObject0;
    }
};

// Every mutex alive, so that a leaving thread's mutexes can be found.
std::vector<std::weak_ptr<Mutex>>& allMutexes() {
    static auto* all = new std::vector<std::weak_ptr<Mutex>>();
    return *all;
}

ResetHook resetMutexes([](World::Lock&) { allMutexes().clear(); });

ThreadExitHook abandonMutexes([](World::Lock&, ThreadRec& leaving) {
    auto& all = allMutexes();
    std::erase_if(all, [](const std::weak_ptr<Mutex>& m) { return m.expired(); });
    for (auto& weak : all) {
        auto m = weak.lock();
        if (m && m->owner == leaving.id) {
            m->owner = 0;
            m->count = 0;
            m->abandoned = true;
        }
    }
    // World::remove re-evaluates the waiters after the hooks.
});

} // namespace

} // namespace ossim

namespace os {

Handle createMutexA(const void* security, int initialOwner, const char* name) {
    (void)security;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    ThreadId me = world.self(lock).id;
    if (ossim::takeFault("createMutexA")) {
        setLastError(errorAccessDenied);
        return nullptr;
    }
    // An existing mutex keeps its owner: initialOwner only applies to a new one.
    return ossim::createOrOpen<ossim::Mutex>(lock, name, [&] {
        auto m = std::make_shared<ossim::Mutex>();
        m->name = name != nullptr ? name : "";
        if (initialOwner != 0) {
            m->owner = me;
            m->count = 1;
        }
        ossim::allMutexes().push_back(m);
        return m;
    });
}

int releaseMutex(Handle mutex) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    ThreadId me = world.self(lock).id;
    auto m = ossim::lookupAs<ossim::Mutex>(lock, mutex);
    if (!m) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    if (m->owner != me) {
        setLastError(errorNotOwner);
        return 0;
    }
    if (--m->count == 0) {
        m->owner = 0;
        world.changed(lock);
    }
    return 1;
}

} // namespace os
