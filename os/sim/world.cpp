#include "os/sim/world.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace ossim {

namespace {

constexpr std::uint64_t defaultWatchdogLimitMs = 10000;

// A number from the environment, or none when the variable is unset or not a number.
std::optional<std::uint64_t> environmentNumber(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (*end != '\0') {
        std::fprintf(stderr, "simulated platform: %s=%s is not a number, ignored\n", name, text);
        return std::nullopt;
    }
    return value;
}

// The world's thread-local state is read on every port call. This library is loaded with the
// program, never later, so its thread-locals can live in the static TLS block: a plain offset from
// the thread pointer instead of a call into the dynamic loader each time.
#define OSSIM_FAST_TLS __attribute__((tls_model("initial-exec")))

// Depth of the calling thread's LoaderSections.
thread_local int loaderDepth OSSIM_FAST_TLS = 0;

// Set while the calling thread acts as another (World::ActingAs).
thread_local int actingDepth OSSIM_FAST_TLS = 0;

// One watchdog thread per process; a forked child has none until it starts its own.
std::atomic<bool> watchdogStarted{false};

// The calling thread's record in the world of a given generation. A thread that registered
// itself (not created through the port) leaves the world when it ends (ThreadExit).
struct CurrentThread {
    ThreadRec* rec = nullptr;
    std::uint64_t generation = 0;
    bool selfRegistered = false;
};

thread_local CurrentThread current OSSIM_FAST_TLS;

struct ThreadExit {
    ~ThreadExit() {
        // The main thread ends with the process: threads a last test left waiting must not
        // turn the exit into a deadlock report.
        if (current.rec == nullptr || !current.selfRegistered || getpid() == gettid()) {
            return;
        }
        World& world = World::get();
        World::Lock lock(world.mutex, World::Bookkeeping{});
        if (current.generation == world.generation()) {
            world.remove(lock, *current.rec);
        }
    }
};

thread_local ThreadExit threadExit;
thread_local bool threadExitArmed OSSIM_FAST_TLS = false;

} // namespace

World::Lock::Lock(std::mutex& mutex) : std::unique_lock<std::mutex>(mutex) {
    World::get().enterPort(*this);
}

World::Lock::Lock(std::mutex& mutex, Bookkeeping) : std::unique_lock<std::mutex>(mutex) {}

World::LoaderSection::LoaderSection() {
    ++loaderDepth;
}

World::LoaderSection::~LoaderSection() {
    --loaderDepth;
}

World::ActingAs::ActingAs(Lock& lock, ThreadRec& target) : previous_(current.rec) {
    (void)lock;
    current.rec = &target;
    ++actingDepth;
}

World::ActingAs::~ActingAs() {
    current.rec = previous_;
    --actingDepth;
}

bool World::mayAnswerFor(Lock& lock, ThreadRec& target, const char* call) {
    return !seed_ && running_ == &self(lock) && ready_.empty() && &target != running_ &&
           target.blocked && !target.gone && target.blockedIn == call && target.ready &&
           !target.ready();
}

void World::answered(Lock& lock, ThreadRec& target) {
    changed(lock);
    auto it = std::find(ready_.begin(), ready_.end(), &target);
    if (it != ready_.end()) {
        ready_.erase(it);
        ready_.insert(ready_.begin(), &target);
    }
    yield(lock);
}

World::World()
    : environmentSeed_(environmentNumber("OSSIM_SEED")), seed_(environmentSeed_),
      watchdogLimitMs_(environmentNumber("OSSIM_WATCHDOG_MS").value_or(defaultWatchdogLimitMs)) {}

World& World::get() {
    static World* world = new World(); // never destroyed: threads may outlive static teardown
    // A thread's first touch of its exit registers the exit's destructor under the dynamic
    // loader's lock. Touched here, before any caller takes the world's lock, so that a new thread
    // never waits for the loader while a library being loaded calls in and waits for the world.
    if (!threadExitArmed) {
        threadExitArmed = true;
        static_cast<void>(&threadExit);
    }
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

void World::enterPort(Lock& lock) {
    ThreadRec& me = self(lock);
    ++progress_;
    // One draw in four hands the baton on: often enough that two threads' port calls interleave
    // in every way within a few seeds, seldom enough that each still gets work done in between.
    if (seed_ && running_ == &me && !ready_.empty() && loaderDepth == 0 && draw() % 4 == 0) {
        yield(lock);
    }
}

void World::yield(Lock& lock) {
    ThreadRec& me = self(lock);
    if (actingDepth > 0) {
        fail("simulated platform: " + me.name +
             " gave up its turn in a window procedure answering another thread's message in "
             "its place; such a procedure must not wait\n" +
             threadStates());
        return;
    }
    if (running_ != &me || ready_.empty()) {
        return;
    }
    running_ = nullptr;
    runNext(); // one of the others
    ready_.push_back(&me);
    waitForBaton(lock, me);
}

void World::setScheduleSeed(Lock& lock, std::optional<std::uint64_t> seed) {
    (void)lock;
    seed_ = seed;
    draws_ = 0;
}

std::uint64_t World::draw() {
    // SplitMix64 over the seed: cheap, and every seed gives its own sequence.
    std::uint64_t z = *seed_ + (++draws_) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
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
    startWatchdog();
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
    const std::size_t pick = seed_ ? static_cast<std::size_t>(draw() % ready_.size()) : 0;
    running_ = ready_[pick];
    ready_.erase(ready_.begin() + static_cast<std::ptrdiff_t>(pick));
    ++progress_;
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
    if (actingDepth > 0) {
        fail(std::string("simulated platform: ") + me.name + " blocked in " + call +
             " in a window procedure answering another thread's message in its place; such a "
             "procedure must not wait\n" +
             threadStates());
        return false;
    }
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
            fail(deadlockReport());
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

void World::fail(const std::string& report) {
    if (deadlockHandler_) {
        deadlockHandler_(report);
        return;
    }
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

std::string World::deadlockReport() const {
    return "simulated platform: deadlock at " + std::to_string(now_) +
           " ms: every thread is blocked with no deadline\n" + threadStates() + seedLine();
}

std::string World::threadStates() const {
    std::string out;
    for (auto& t : threads_) {
        out += "  " + t->name + " (id " + std::to_string(t->id) + ", process " +
               std::to_string(t->process) + ") ";
        if (running_ == t.get()) {
            out += "running";
        } else if (t->blocked) {
            out += "blocked in " + t->blockedIn;
        } else {
            out += "ready, waiting for the baton";
        }
        out += "\n";
    }
    return out;
}

std::string World::seedLine() const {
    if (!seed_) {
        return "  schedule: wake order (no seed)\n";
    }
    return "  schedule: seed " + std::to_string(*seed_) + " (OSSIM_SEED=" + std::to_string(*seed_) +
           " repeats it)\n";
}

void World::setWatchdogLimit(Lock& lock, std::uint64_t milliseconds) {
    (void)lock;
    watchdogLimitMs_ = milliseconds;
}

void World::startWatchdog() {
    if (watchdogStarted.exchange(true)) {
        return;
    }
    static std::once_flag forkHandler;
    std::call_once(forkHandler,
                   [] { pthread_atfork(nullptr, nullptr, [] { watchdogStarted = false; }); });
    std::thread([this] { watch(); }).detach();
}

void World::watch() {
    using Clock = std::chrono::steady_clock;
    std::uint64_t seen = 0;
    const ThreadRec* holder = nullptr;
    Clock::time_point since = Clock::now();
    for (;;) {
        std::uint64_t limit = 0;
        {
            Lock lock(mutex, Bookkeeping{});
            limit = watchdogLimitMs_;
            const Clock::time_point t = Clock::now();
            if (running_ == nullptr || ready_.empty() || progress_ != seen || running_ != holder) {
                seen = progress_;
                holder = running_;
                since = t;
            } else if (t - since >= std::chrono::milliseconds(limit)) {
                since = t;
                fail("simulated platform: " + running_->name + " has held the baton for " +
                     std::to_string(limit) +
                     " ms of real time without a port call while other threads wait for it: "
                     "code under test blocks outside the port\n" +
                     threadStates() + seedLine());
            }
        }
        const std::uint64_t interval = std::clamp<std::uint64_t>(limit / 4, 10, 500);
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
    }
}

void World::setDeadlockHandler(std::function<void(const std::string&)> handler) {
    deadlockHandler_ = std::move(handler);
}

void World::addResetHook(std::function<void(Lock&)> hook) {
    Lock lock(mutex, Bookkeeping{});
    resetHooks_.push_back(std::move(hook));
}

void World::addThreadExitHook(std::function<void(Lock&, ThreadRec&)> hook) {
    Lock lock(mutex, Bookkeeping{});
    exitHooks_.push_back(std::move(hook));
}

void World::reset(os::ProcessId mainProcess) {
    Lock lock(mutex, Bookkeeping{});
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
    seed_ = environmentSeed_;
    draws_ = 0;
    watchdogLimitMs_ = environmentNumber("OSSIM_WATCHDOG_MS").value_or(defaultWatchdogLimitMs);
    current.rec = nullptr;
    startWatchdog();
    self(lock);
}

std::uint64_t deadlineAfter(const World& world, os::Dword milliseconds) {
    if (milliseconds == 0xFFFFFFFF) {
        return never;
    }
    return world.now() + milliseconds;
}

} // namespace ossim
