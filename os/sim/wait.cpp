// waitForSingleObject on mutexes, events and threads, with time-outs on the virtual clock.
#include "os/kernel.h"
#include "os/sim/kernel_objects.h"

namespace os {

// A handle that is not a Waitable fails with errorInvalidHandle. Otherwise the call blocks on the
// virtual clock until signalled(me) holds or the deadline passes. Zero milliseconds only polls:
// block checks readiness first, then sees the deadline already reached.
Dword waitForSingleObject(Handle object, Dword milliseconds) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    ThreadId me = world.self(lock).id;
    auto waitable = ossim::lookupAs<ossim::Waitable>(lock, object);
    if (!waitable) {
        setLastError(errorInvalidHandle);
        return waitFailed;
    }
    // This text names the wait in the thread states and deadlock reports.
    std::string call = "WaitForSingleObject(" + waitable->describe() + ", " +
                       (milliseconds == infinite ? std::string("INFINITE")
                                                 : std::to_string(milliseconds) + " ms") +
                       ")";
    bool got = world.block(lock, call.c_str(), ossim::deadlineAfter(world, milliseconds),
                           [&] { return waitable->signalled(me); });
    // Acquiring happens under the same lock as the successful check. The waitable's acquire
    // decides the returned wait result.
    return got ? waitable->acquire(me) : waitTimeout;
}

} // namespace os
