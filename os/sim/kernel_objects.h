// Kernel objects of the simulated platform behind fake handle values: the handle table, the
// name space of named objects, and what waitForSingleObject needs of an object.
#pragma once

#include "os/kernel.h"
#include "os/sim/world.h"
#include "os/types.h"

#include <memory>
#include <string>

namespace ossim {

struct KernelObject {
    virtual ~KernelObject() = default;
    // How the object shows in a blocking call's description ("mutex \"kqxoehbm\"").
    virtual std::string describe() const = 0;
    // Called under the lock when a handle to the object is closed (a device file logs it).
    virtual void closed(World::Lock&) {}
};

// An object a thread can wait for.
struct Waitable : KernelObject {
    // Whether a wait by `waiter` would be satisfied now.
    virtual bool signalled(os::ThreadId waiter) const = 0;
    // Takes the object for `waiter` once signalled (an auto-reset event resets, a mutex is
    // owned); waitObject0 or waitAbandoned.
    virtual os::Dword acquire(os::ThreadId waiter) = 0;
};

// A new handle to `object` (never 0, never invalidHandle(); not reused within one world).
os::Handle addHandle(World::Lock& lock, std::shared_ptr<KernelObject> object);
// The object behind a handle, or null.
std::shared_ptr<KernelObject> lookupHandle(World::Lock& lock, os::Handle handle);

template <class T> std::shared_ptr<T> lookupAs(World::Lock& lock, os::Handle handle) {
    return std::dynamic_pointer_cast<T>(lookupHandle(lock, handle));
}

// The id of the thread behind a thread handle while it is in the world, else 0.
os::ThreadId threadIdOfHandle(World::Lock& lock, os::Handle handle);

// Named objects (mutexes and events share one name space). An object stays known by its name
// while some handle to it is open.
std::shared_ptr<KernelObject> findNamed(World::Lock& lock, const std::string& name);
void addNamed(World::Lock& lock, const std::string& name, std::shared_ptr<KernelObject> object);

// Creates a named-or-unnamed object the Win32 way: an existing object of the same kind under
// `name` gets a new handle and lastError errorAlreadyExists; one of another kind fails with
// errorInvalidHandle; otherwise make() builds a new one and lastError is errorSuccess.
template <class T, class Make>
os::Handle createOrOpen(World::Lock& lock, const char* name, Make make) {
    if (name != nullptr && *name != '\0') {
        if (auto existing = findNamed(lock, name)) {
            auto same = std::dynamic_pointer_cast<T>(existing);
            if (!same) {
                os::setLastError(os::errorInvalidHandle);
                return nullptr;
            }
            os::Handle handle = addHandle(lock, same);
            os::setLastError(os::errorAlreadyExists);
            return handle;
        }
    }
    std::shared_ptr<T> object = make();
    if (name != nullptr && *name != '\0') {
        addNamed(lock, name, object);
    }
    os::setLastError(os::errorSuccess);
    return addHandle(lock, object);
}

} // namespace ossim
