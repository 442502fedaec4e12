// Threads: each runs its procedure on a real thread that the world knows from before it starts.
// terminateThread cannot stop a real thread, so the target leaves the world at once (handle
// signalled, exit code set, mutexes abandoned) and parks for good at its next port call.
#include "os/kernel.h"
#include "os/sim/kernel_objects.h"
#include "os/sim/sim.h"

#include <thread>

namespace ossim {

namespace {

// The thread is signalled once it has ended, and waiting on it takes nothing away. rec is null
// once the thread has left the world.
struct Thread : Waitable {
    os::ThreadId id = 0;
    ThreadRec* rec = nullptr; // while in the world
    std::uint64_t generation = 0;
    os::Dword suspendCount = 0;
    bool ended = false;
    os::Dword exitCode = os::stillActive;

    std::string describe() const override { return "thread " + std::to_string(id); }
    bool signalled(os::ThreadId) const override { return ended; }
    os::Dword acquire(os::ThreadId) override { return os::waitObject0; }
};

// The thread leaves the world with its exit code; its waiters wake.
void finish(World::Lock& lock, Thread& thread, os::Dword exitCode) {
    // rec is read before it is cleared, so callers must only finish a thread that has not ended
    // yet.
    ThreadRec* rec = thread.rec;
    thread.ended = true;
    thread.exitCode = exitCode;
    thread.rec = nullptr;
    World::get().remove(lock, *rec);
}

// Runs on the real thread. Under the lock it checks that the thread is still in this world and has
// not been terminated, then enters it. The procedure runs without the lock, and the exit code is
// recorded afterward unless the thread was terminated or the world was reset in the meantime.
void run(std::shared_ptr<Thread> thread, os::ThreadProc start, void* param) {
    World& world = World::get();
    {
        World::Lock lock(world.mutex, World::Bookkeeping{});
        // A reset changes the generation, so a thread from an earlier world never runs.
        if (thread->ended || thread->generation != world.generation()) {
            return; // terminated before it ever ran
        }
        if (!world.enter(lock, *thread->rec)) {
            return;
        }
    }
    os::Dword code = start(param);
    World::Lock lock(world.mutex, World::Bookkeeping{});
    if (thread->ended || thread->generation != world.generation()) {
        return; // terminated while it ran: the world has already let it go
    }
    finish(lock, *thread, code);
}

} // namespace

// Gives 0 for handles that are not threads and for threads that have ended.
os::ThreadId threadIdOfHandle(World::Lock& lock, os::Handle handle) {
    auto thread = lookupAs<Thread>(lock, handle);
    return thread && thread->rec != nullptr ? thread->id : 0;
}

} // namespace ossim

namespace os {

// Security and stack size are ignored. The new thread joins the caller's process.
Handle createThread(const void* security, std::size_t stackSize, ThreadProc start, void* param,
                    Dword flags, ThreadId* threadId) {
    (void)security;
    (void)stackSize;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    ossim::ThreadRec& me = world.self(lock);
    if (start == nullptr) {
        setLastError(errorInvalidParameter);
        return nullptr;
    }
    if (ossim::takeFault("createThread")) {
        setLastError(errorNotEnoughMemory);
        return nullptr;
    }
    bool suspended = (flags & createSuspended) != 0;
    // The record and the handle exist before the real thread starts, so resumeThread and waits on
    // the handle work at once. The thread is detached because the world, not a join, tracks its
    // end.
    ossim::ThreadRec& rec = world.addPortThread(lock, me.process, suspended);
    auto thread = std::make_shared<ossim::Thread>();
    thread->id = rec.id;
    thread->rec = &rec;
    thread->generation = world.generation();
    thread->suspendCount = suspended ? 1 : 0;
    Handle handle = ossim::addHandle(lock, thread);
    if (threadId != nullptr) {
        *threadId = rec.id;
    }
    std::thread(ossim::run, thread, start, param).detach();
    return handle;
}

Dword resumeThread(Handle handle) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto thread = ossim::lookupAs<ossim::Thread>(lock, handle);
    if (!thread) {
        setLastError(errorInvalidHandle);
        return 0xFFFFFFFF;
    }
    Dword previous = thread->suspendCount;
    // The count only drops when it is above 0, and reaching 0 starts a thread still in the world.
    // A suspended thread (count 1) returns 1 and starts; a running one returns 0 and nothing
    // changes.
    if (previous > 0 && --thread->suspendCount == 0 && thread->rec != nullptr) {
        world.start(lock, *thread->rec);
    }
    return previous;
}

int terminateThread(Handle handle, Dword exitCode) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    ossim::ThreadRec& me = world.self(lock);
    auto thread = ossim::lookupAs<ossim::Thread>(lock, handle);
    if (!thread) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    // Terminating a thread that has already ended succeeds and keeps its first exit code.
    if (thread->ended) {
        return 1;
    }
    // This is compared before finish, which clears rec.
    bool self = thread->rec == &me;
    ossim::finish(lock, *thread, exitCode);
    if (self) {
        // A thread that terminates itself parks for good here and never returns.
        ossim::World::park(lock);
    }
    return 1;
}

int getExitCodeThread(Handle handle, Dword* exitCode) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto thread = ossim::lookupAs<ossim::Thread>(lock, handle);
    // An unknown handle reports an invalid handle; a valid handle with a null exitCode reports an
    // invalid parameter.
    if (!thread || exitCode == nullptr) {
        setLastError(thread ? errorInvalidParameter : errorInvalidHandle);
        return 0;
    }
    *exitCode = thread->ended ? thread->exitCode : stillActive;
    return 1;
}

ThreadId getCurrentThreadId() {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    return world.self(lock).id;
}

ProcessId getCurrentProcessId() {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    return world.self(lock).process;
}

} // namespace os
