// The heart of the simulated platform: one lock over all simulated state, the registry of the
// threads the world knows, and virtual time.
//
// Threads are real threads, but only one of them runs at a time: it holds the baton until it
// blocks in a port call or ends, and then the baton goes to a thread that is ready. The clock
// moves only when every known thread is blocked in a port call; it then jumps to the earliest
// deadline. When every thread is blocked without a deadline the world reports a deadlock,
// naming each thread's blocking call, instead of hanging.
//
// Schedules. Unseeded, the baton goes to the thread that became ready first, and a thread keeps
// it until it blocks: which thread acts first at one virtual instant never depends on the real
// scheduler. Under a seed (OSSIM_SEED in the environment, or setScheduleSeed) the next thread is
// picked at random among the ready ones, and a thread entering a port call may hand the baton to
// another ready thread first, so interleavings that span no blocking call happen too. The same
// seed makes the same choices: a run is repeatable under its seed, and a failing test prints it.
//
// Queries in place. A hand-over of the baton is two switches of real threads, the dearest thing
// the world does. Without a seed, a query (a text, a check state) sent to a thread that idles in
// its message loop, while nobody else waits for the baton, is answered on the sender's thread in
// the other thread's name (ActingAs): the hand-over would have run that thread, which answers
// and idles again, and come straight back. The event log is the same either way.
//
// Code under test never blocks outside the port. A thread holding the baton that waits on
// anything else (a std::mutex, a join, a real sleep, a flag another simulated thread would set)
// stops every other thread with it. So a lock of the program's own is never held across a port
// call: under a seed, any port call may hand the baton to a thread that then wants that lock. The
// world's watchdog reports that as a failure, with each thread's state, when the baton holder has
// made no port call for a while of real time (setWatchdogLimit) while other threads wait for the
// baton.
//
// Every port function takes the lock (World::Lock) before it looks at anything: that registers a
// thread the world does not know yet and, under a seed, is where the baton may change hands. It
// releases the lock before calling code of the program (window procedures, thread procedures). A
// call that changes state some blocked thread may be waiting for calls changed().
#pragma once

#include "os/types.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ossim {

constexpr std::uint64_t never = ~std::uint64_t{0};

struct ThreadRec {
    os::ThreadId id = 0;
    os::ProcessId process = 0;
    std::string name;
    bool portThread = false; // created through os::createThread
    // Set when the thread left the world while its real thread still runs (terminated, or
    // forgotten by a reset): the record is kept alive for it, and its next port call parks it.
    bool gone = false;
    // Blocking state, valid while blocked is set.
    bool blocked = false;
    std::uint64_t deadline = never;
    std::string blockedIn;
    std::function<bool()> ready;
    std::condition_variable wake;
};

class World {
public:
    // Marks a lock the world takes for its own bookkeeping (a thread starting or ending, a reset,
    // the watchdog): no port call, so no registration and no hand-over of the baton.
    struct Bookkeeping {};

    // The world's lock. Taken with the mutex alone it is a port call's entry: the calling thread
    // is registered if the world does not know it yet (it then waits for the baton) and, under a
    // seed, may hand the baton on. Both happen before the constructor returns, so whatever the
    // caller then finds under the lock stays as it was until the caller itself lets go of it.
    class Lock : public std::unique_lock<std::mutex> {
    public:
        explicit Lock(std::mutex& mutex);
        Lock(std::mutex& mutex, Bookkeeping);
    };

    // Held around the dynamic loader's work (a module's initialisers and finalisers run under
    // its lock): the baton is not handed over there, or the next thread could wait for the
    // loader's lock outside the port while the loading thread waits for the baton.
    class LoaderSection {
    public:
        LoaderSection();
        ~LoaderSection();
        LoaderSection(const LoaderSection&) = delete;
        LoaderSection& operator=(const LoaderSection&) = delete;
    };

    // While it lives, the calling thread acts as `target` in the world (its port calls are the
    // target's), to answer a message in the target's name without handing the baton over (see
    // mayAnswerFor). Code run meanwhile must not block: the world reports it if it does.
    class ActingAs {
    public:
        ActingAs(Lock& lock, ThreadRec& target);
        ~ActingAs();
        ActingAs(const ActingAs&) = delete;
        ActingAs& operator=(const ActingAs&) = delete;

    private:
        ThreadRec* previous_;
    };

    static World& get();

    std::mutex mutex;

    // Virtual milliseconds since the world was reset.
    std::uint64_t now() const { return now_; }

    // The calling thread's record; a thread the world does not know yet is registered (as
    // running) on its first port call and forgotten when it ends.
    ThreadRec& self(Lock& lock);
    ThreadRec* find(os::ThreadId id);
    std::vector<ThreadRec*> threads();

    // Registers a thread created through the port before it starts; it counts as blocked
    // ("created suspended") until start() is called for it.
    ThreadRec& addPortThread(Lock& lock, os::ProcessId process, bool suspended);
    void start(Lock& lock, ThreadRec& rec);
    // Called on a port thread itself before its procedure runs: binds the record to the real
    // thread and waits for the baton. False when the thread left the world before it ran.
    bool enter(Lock& lock, ThreadRec& rec);
    // Takes a thread out of the world (exit hooks run). A thread other than the caller (one
    // being terminated) keeps running for real: its record stays alive, marked gone.
    void remove(Lock& lock, ThreadRec& rec);
    // Parks the calling thread for good, outside the world's accounting (a terminated thread).
    [[noreturn]] static void park(Lock& lock);

    // Blocks the calling thread in the port call named `call` until ready() holds (true) or the
    // clock reaches deadline (false). ready is evaluated under the lock, and the lock is held
    // from the moment it held until return, so the caller can take what it waited for.
    bool block(Lock& lock, const char* call, std::uint64_t deadline, std::function<bool()> ready);

    // Re-evaluates what blocked threads wait for; call after any change they may wait on.
    void changed(Lock& lock);

    // Whether the calling thread may answer a message sent to `target` itself, acting as the
    // target, with the same outcome as a hand-over of the baton: no seed, the caller holds the
    // baton and no other thread waits for it, and the target is blocked in a message wait (call
    // `call`) that nothing has satisfied yet. A hand-over would then run the target, which
    // answers and blocks again, and come straight back to the caller; acting saves the two
    // switches of real threads. After the answer the caller calls answered().
    bool mayAnswerFor(Lock& lock, ThreadRec& target, const char* call);
    // Ends an answer in the target's place in the order a hand-over would have had: a target
    // whose wait the answer satisfied goes on first, threads it woke next, the caller last.
    void answered(Lock& lock, ThreadRec& target);

    // Hands the baton to another ready thread, if there is one, and waits to get it back; the
    // calling thread stays ready, so the clock does not move (Sleep(0)).
    void yield(Lock& lock);

    // The schedule's seed; none: wake order. Set from OSSIM_SEED when the world is made; a reset
    // restores that and starts the seed's sequence of choices again.
    void setScheduleSeed(Lock& lock, std::optional<std::uint64_t> seed);
    std::optional<std::uint64_t> scheduleSeed() const { return seed_; }

    // How long the baton holder may go without a port call, in real milliseconds, while other
    // threads wait for the baton, before the watchdog reports (through the deadlock handler).
    // A reset restores the default.
    void setWatchdogLimit(Lock& lock, std::uint64_t milliseconds);

    // Deadlock report handler; the default prints the report and aborts the process. A handler
    // should end the process: when it returns, the deadlocked threads stay blocked.
    void setDeadlockHandler(std::function<void(const std::string&)> handler);

    // Forgets every thread and resets the clock; the calling thread is registered anew. The
    // reset hooks of the subsystems (desktop, kernel objects, processes) run first.
    void reset(os::ProcessId mainProcess);
    void addResetHook(std::function<void(Lock&)> hook);
    // Runs under the lock when a thread leaves the world (its procedure returned, it was
    // terminated, or a self-registered thread ended): mutexes it owns become abandoned, its
    // windows are destroyed.
    void addThreadExitHook(std::function<void(Lock&, ThreadRec&)> hook);
    std::uint64_t generation() const { return generation_; }

    os::ProcessId defaultProcess() const { return defaultProcess_; }

private:
    World();
    // A port call's entry (Lock's constructor): registration, then perhaps a hand-over.
    void enterPort(Lock& lock);
    void settle(Lock& lock);
    void wakeUp(ThreadRec& rec);
    void makeReady(ThreadRec& rec);
    // Hands the free baton to a ready thread: the first, or under a seed one picked at random.
    void runNext();
    void waitForBaton(Lock& lock, ThreadRec& rec);
    // The next number of the seed's sequence.
    std::uint64_t draw();
    // Reports through the deadlock handler (the default prints and aborts).
    void fail(const std::string& report);
    std::string deadlockReport() const;
    std::string threadStates() const;
    std::string seedLine() const;
    void startWatchdog();
    void watch();

    std::uint64_t now_ = 0;
    std::uint64_t generation_ = 1;
    os::ThreadId nextThreadId_ = 0x104;
    os::ProcessId defaultProcess_ = 0;
    std::vector<std::unique_ptr<ThreadRec>> threads_;
    ThreadRec* running_ = nullptr;  // the thread holding the baton
    std::vector<ThreadRec*> ready_; // threads waiting for the baton, in the order they woke
    // Records of threads that left the world while their real thread still ran.
    std::vector<std::unique_ptr<ThreadRec>> gone_;
    std::function<void(const std::string&)> deadlockHandler_;
    std::optional<std::uint64_t> environmentSeed_;
    std::optional<std::uint64_t> seed_;
    std::uint64_t draws_ = 0;
    // Counts port calls and hand-overs of the baton, for the watchdog.
    std::uint64_t progress_ = 0;
    std::uint64_t watchdogLimitMs_ = 0;
    std::vector<std::function<void(Lock&)>> resetHooks_;
    std::vector<std::function<void(Lock&, ThreadRec&)>> exitHooks_;
};

// Registers a hook at load time: `static ossim::ResetHook hook([](World::Lock&) {...});`
struct ResetHook {
    explicit ResetHook(std::function<void(World::Lock&)> hook) {
        World::get().addResetHook(std::move(hook));
    }
};
struct ThreadExitHook {
    explicit ThreadExitHook(std::function<void(World::Lock&, ThreadRec&)> hook) {
        World::get().addThreadExitHook(std::move(hook));
    }
};

// Deadline for a wait of `milliseconds` from now; os::infinite waits forever.
std::uint64_t deadlineAfter(const World& world, os::Dword milliseconds);

} // namespace ossim
