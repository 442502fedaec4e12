// The handle table and the name space of named kernel objects, and closeHandle.
#include "os/sim/kernel_objects.h"

#include "os/kernel.h"

#include <cstdint>
#include <map>

namespace ossim {

namespace {

// handles owns each object, while names only observes, so a name disappears with its object's last
// owner. Handle values start at 0x100.
struct Table {
    std::map<std::uintptr_t, std::shared_ptr<KernelObject>> handles;
    std::map<std::string, std::weak_ptr<KernelObject>> names;
    std::uintptr_t next = 0x100;
};

Table& table() {
    static auto* t = new Table();
    return *t;
}

ResetHook resetHandles([](World::Lock&) { table() = Table(); });

} // namespace

os::Handle addHandle(World::Lock& lock, std::shared_ptr<KernelObject> object) {
    (void)lock;
    Table& t = table();
    std::uintptr_t value = t.next;
    // Values only grow by 4 (0x100, 0x104, 0x108, ...). A closed handle's value is not handed out
    // again until a reset rebuilds the table.
    t.next += 4;
    t.handles[value] = std::move(object);
    return reinterpret_cast<os::Handle>(value);
}

std::shared_ptr<KernelObject> lookupHandle(World::Lock& lock, os::Handle handle) {
    (void)lock;
    auto& handles = table().handles;
    auto it = handles.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == handles.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> findNamed(World::Lock& lock, const std::string& name) {
    (void)lock;
    auto& names = table().names;
    auto it = names.find(name);
    if (it == names.end()) {
        return nullptr;
    }
    auto object = it->second.lock();
    if (!object) {
        // Stale names are pruned only here, on lookup.
        names.erase(it); // its last handle was closed
    }
    return object;
}

void addNamed(World::Lock& lock, const std::string& name, std::shared_ptr<KernelObject> object) {
    (void)lock;
    // A second object under the same name replaces the earlier entry.
    table().names[name] = object;
}

} // namespace ossim

namespace os {

int closeHandle(Handle object) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto& handles = ossim::table().handles;
    auto it = handles.find(reinterpret_cast<std::uintptr_t>(object));
    if (it == handles.end()) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    // The object itself lives on while a waiter or another handle still holds it.
    std::shared_ptr<ossim::KernelObject> keep = std::move(it->second);
    // Erased before closed() runs, so the handle is already invalid by then.
    handles.erase(it);
    keep->closed(lock);
    // keep is destroyed before lock goes out of scope. If keep was the last owner, unlocking here
    // makes the object's destructor run without the world's lock held.
    lock.unlock();
    return 1;
}

} // namespace os
