#include "os/sim/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ossim {

namespace {

// The calling thread's record in the world of a given generation. A thread that registered
// itself (not created through the port) leaves the world when it ends.
struct CurrentThread {
    ThreadRec* rec = nullptr;
    std::uint64_t generation = 0;
    bool selfRegistered = false;
    ~CurrentThread() {
        // The main thread ends with the process: threads a last test left waiting must not
        // turn the exit into a deadlock report.
        if (rec == nullptr || !selfRegistered || getpid() == gettid()) {
            return;
        }
        World& world = World::get();
        World::Lock lock(world.mutex);
        if (generation == world.generation()) {
            world.remove(lock, *rec);
        }
    }
};

thread_local CurrentThread current;

} // namespace

World& World::get() {
    static World* world = new World(); // never destroyed: threads may outlive static teardown
    // A thread's first touch of its record registers the record's destructor under the dynamic
    // loader's lock. Touched here, before any caller takes the world's lock, so that a new thread
    // never waits for the loader while a library being loaded calls in and waits for the world.
    static_cast<void>(&current);
    return *world;
}

ThreadRec& World::self(Lock& lock) {
    if (current.rec != nullptr && current.rec->gone) {
        park(lock);
    }
    if (current.rec != nullptr && current.generation == generation_) {
        return *current.rec;
    }
    auto rec = std::make_unique<ThreadRec>();
    rec->id = nextThreadId_;
    nextThreadId_ += 4;
    rec->process = defaultProcess_;
    rec->name = "thread " + std::to_string(rec->id);
    ThreadRec& ref = *rec;
    threads_.push_back(std::move(rec));
    current.rec = &ref;
    current.generation = generation_;
    current.selfRegistered = true;
    // A thread the world meets for the first time queues for the baton like any woken one.
    makeReady(ref);
    waitForBaton(lock, ref);
    return ref;
}

ThreadRec* World::find(os::ThreadId id) {
    for (auto& t : threads_) {
        if (t->id == id) {
            return t.get();
        }
    }
    return nullptr;
}

std::vector<ThreadRec*> World::threads() {
    std::vector<ThreadRec*> out;
    for (auto& t : threads_) {
        out.push_back(t.get());
    }
    return out;
}

ThreadRec& World::addPortThread(Lock& lock, os::ProcessId process, bool suspended) {
    (void)lock;
    auto rec = std::make_unique<ThreadRec>();
    rec->id = nextThreadId_;
    nextThreadId_ += 4;
    rec->process = process;
    rec->name = "thread " + std::to_string(rec->id);
    rec->portThread = true;
    // Until it runs, a new thread waits for its start like a blocked one, without a deadline.
    rec->blocked = true;
    rec->blockedIn = suspended ? "CreateThread(CREATE_SUSPENDED)" : "CreateThread";
    ThreadRec& ref = *rec;
    threads_.push_back(std::move(rec));
    if (!suspended) {
        ref.blockedIn.clear();
        makeReady(ref);
    }
    return ref;
}

void World::start(Lock& lock, ThreadRec& rec) {
    (void)lock;
    rec.blockedIn.clear();
    makeReady(rec);
}

bool World::enter(Lock& lock, ThreadRec& rec) {
    current.rec = &rec;
    current.generation = generation_;
    current.selfRegistered = false;
    rec.wake.wait(lock, [&] { return (running_ == &rec && !rec.blocked) || rec.gone; });
    return !rec.gone;
}

void World::makeReady(ThreadRec& rec) {
    rec.blocked = false;
    if (running_ != &rec && std::find(ready_.begin(), ready_.end(), &rec) == ready_.end()) {
        ready_.push_back(&rec);
    }
    runNext();
}

void World::runNext() {
    if (running_ != nullptr || ready_.empty()) {
        return;
    }
    running_ = ready_.front();
    ready_.erase(ready_.begin());
    running_->wake.notify_all();
}

void World::waitForBaton(Lock& lock, ThreadRec& rec) {
    rec.wake.wait(lock, [&] { return running_ == &rec || rec.gone; });
    if (rec.gone) {
        park(lock);
    }
}

void World::remove(Lock& lock, ThreadRec& rec) {
    auto it = std::find_if(threads_.begin(), threads_.end(),
                           [&](const std::unique_ptr<ThreadRec>& t) { return t.get() == &rec; });
    if (it == threads_.end()) {
        return;
    }
    for (auto& hook : exitHooks_) {
        hook(lock, rec);
    }
    ready_.erase(std::remove(ready_.begin(), ready_.end(), &rec), ready_.end());
    if (running_ == &rec) {
        running_ = nullptr;
    }
    if (current.rec == &rec) {
        current.rec = nullptr;
    } else {
        // Terminated: its real thread cannot be stopped and may be waiting on the record.
        rec.gone = true;
        rec.blocked = false;
        rec.wake.notify_all();
        gone_.push_back(std::move(*it));
    }
    threads_.erase(it);
    changed(lock);
    runNext();
    settle(lock);
}

void World::park(Lock& lock) {
    static auto* forever = new std::condition_variable(); // never destroyed: parked threads wait
    for (;;) {
        forever->wait(lock);
    }
}

bool World::block(Lock& lock, const char* call, std::uint64_t deadline,
                  std::function<bool()> ready) {
    ThreadRec& me = self(lock);
    // Several waiters may be woken for one change (two waits on a freed mutex); the one that
    // comes second finds it taken and waits on, rather than reporting a time-out early.
    for (;;) {
        if (ready && ready()) {
            return true;
        }
        if (deadline <= now_) {
            return false;
        }
        me.blocked = true;
        me.deadline = deadline;
        me.blockedIn = call;
        me.ready = ready;
        if (running_ == &me) {
            running_ = nullptr;
            runNext();
        }
        settle(lock);
        me.wake.wait(lock, [&] { return (!me.blocked && running_ == &me) || me.gone; });
        if (me.gone) {
            park(lock);
        }
        me.ready = nullptr;
        me.deadline = never;
        me.blockedIn.clear();
    }
}

void World::wakeUp(ThreadRec& rec) {
    makeReady(rec);
}

void World::changed(Lock& lock) {
    (void)lock;
    for (auto& t : threads_) {
        if (t->blocked && t->ready && t->ready()) {
            wakeUp(*t);
        }
    }
}

void World::settle(Lock& lock) {
    for (;;) {
        bool anyBlocked = false;
        for (auto& t : threads_) {
            if (!t->blocked) {
                return; // someone still runs: the clock stands
            }
            anyBlocked = true;
        }
        if (!anyBlocked) {
            return;
        }
        changed(lock);
        for (auto& t : threads_) {
            if (!t->blocked) {
                return;
            }
        }
        std::uint64_t next = never;
        for (auto& t : threads_) {
            next = std::min(next, t->deadline);
        }
        if (next == never) {
            std::string report = deadlockReport();
            if (deadlockHandler_) {
                deadlockHandler_(report);
            } else {
                std::fputs(report.c_str(), stderr);
                std::fflush(stderr);
                std::abort();
            }
            return;
        }
        now_ = std::max(now_, next);
        for (auto& t : threads_) {
            if (t->deadline <= now_) {
                wakeUp(*t);
            }
        }
    }
}

std::string World::deadlockReport() const {
    std::string out = "simulated platform: deadlock at " + std::to_string(now_) +
                      " ms: every thread is blocked with no deadline\n";
    for (auto& t : threads_) {
        out += "  " + t->name + " (id " + std::to_string(t->id) + ", process " +
               std::to_string(t->process) + ") blocked in " + t->blockedIn + "\n";
    }
    return out;
}

void World::setDeadlockHandler(std::function<void(const std::string&)> handler) {
    deadlockHandler_ = std::move(handler);
}

void World::addResetHook(std::function<void(Lock&)> hook) {
    Lock lock(mutex);
    resetHooks_.push_back(std::move(hook));
}

void World::addThreadExitHook(std::function<void(Lock&, ThreadRec&)> hook) {
    Lock lock(mutex);
    exitHooks_.push_back(std::move(hook));
}

void World::reset(os::ProcessId mainProcess) {
    Lock lock(mutex);
    for (auto& hook : resetHooks_) {
        hook(lock);
    }
    // Threads still around from the last world (never resumed, or left running) keep their
    // records; they park at their next port call.
    for (auto& t : threads_) {
        if (t.get() != current.rec) {
            t->gone = true;
            t->blocked = false;
            t->wake.notify_all();
            gone_.push_back(std::move(t));
        }
    }
    threads_.clear();
    ready_.clear();
    running_ = nullptr;
    ++generation_;
    now_ = 0;
    nextThreadId_ = 0x104;
    defaultProcess_ = mainProcess;
    current.rec = nullptr;
    self(lock);
}

std::uint64_t deadlineAfter(const World& world, os::Dword milliseconds) {
    if (milliseconds == 0xFFFFFFFF) {
        return never;
    }
    return world.now() + milliseconds;
}

} // namespace ossim
