// Window timers: per window and id, a period and the virtual time of the next tick.
#include "os/sim/timers.h"
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/timer.h"

#include <map>
#include <utility>

namespace ossim {

namespace {

// Each timer records the window's thread at the time it was set, its period in virtual
// milliseconds after the 10 ms floor, and the virtual time of its next tick.
struct Timer {
    os::ThreadId thread = 0;
    unsigned period = 0;
    std::uint64_t due = 0;
};

using Key = std::pair<os::Hwnd, std::uintptr_t>;

// Timers are keyed by window and id, so setting the same pair again replaces the old timer and
// restarts its period. The map is allocated once and never deleted.
std::map<Key, Timer>& timers() {
    static auto* t = new std::map<Key, Timer>();
    return *t;
}

ResetHook resetTimers([](World::Lock&) { timers().clear(); });

// A timer dies with its window.
void dropDead(World::Lock& lock) {
    // This runs before every search, so a destroyed window's timers neither fire nor count toward
    // the next due time.
    std::erase_if(timers(),
                  [&](const auto& entry) { return findWin(lock, entry.first.first) == nullptr; });
}

// Min and max both zero means no message filter. The window filter accepts a timer whose window is
// the filter window or any child below it, because the walk goes from the timer's window up
// through its parents. For example, a dialog as the filter passes a timer on one of the dialog's
// buttons.
bool passes(World::Lock& lock, os::Hwnd timerWindow, os::Hwnd window, unsigned min, unsigned max) {
    if ((min != 0 || max != 0) && (os::wmTimer < min || os::wmTimer > max)) {
        return false;
    }
    for (Window* w = findWin(lock, timerWindow); window != nullptr && w != nullptr;
         w = findWin(lock, w->parent)) {
        if (w->handle == window) {
            return true;
        }
    }
    // This is true only for a null filter, which passes every window. A walk that reached the top
    // without meeting the filter window returns false.
    return window == nullptr;
}

void logTimer(World::Lock& lock, os::Hwnd window, std::uintptr_t id, const std::string& what) {
    Event e;
    e.kind = EventKind::timer;
    e.window = window;
    e.wParam = id;
    e.text = labelOf(lock, window) + " " + what;
    record(lock, std::move(e));
}

} // namespace

// Timers never leave the table when taken; only their due time moves on. If two timers are due at
// the same time, the strict comparison keeps the first one in map order. With remove false, the
// due time is left alone, so the next call picks the same timer again.
bool takeTimer(World::Lock& lock, os::ThreadId thread, os::Msg* out, os::Hwnd window,
               unsigned filterMin, unsigned filterMax, bool remove) {
    dropDead(lock);
    std::uint64_t now = World::get().now();
    // The timer due first goes first.
    std::map<Key, Timer>::iterator best = timers().end();
    for (auto it = timers().begin(); it != timers().end(); ++it) {
        if (it->second.thread == thread && it->second.due <= now &&
            passes(lock, it->first.first, window, filterMin, filterMax) &&
            (best == timers().end() || it->second.due < best->second.due)) {
            best = it;
        }
    }
    if (best == timers().end()) {
        return false;
    }
    if (out != nullptr) {
        *out = os::Msg{};
        out->hwnd = best->first.first;
        out->message = os::wmTimer;
        out->wParam = best->first.second;
        out->time = static_cast<os::Dword>(now);
    }
    if (remove) {
        // The next tick counts from now, not from the old due time, so missed ticks are not made
        // up. For example, with period 10 and due 20, taken at 55, the next tick is due at 65, and
        // only one WM_TIMER was given.
        best->second.due = now + best->second.period;
    }
    return true;
}

// This can return a due time already in the past. It returns never when the thread has no timer
// that passes the filters.
std::uint64_t nextTimerDue(World::Lock& lock, os::ThreadId thread, os::Hwnd window,
                           unsigned filterMin, unsigned filterMax) {
    dropDead(lock);
    std::uint64_t next = never;
    for (const auto& [key, timer] : timers()) {
        if (timer.thread == thread && timer.due < next &&
            passes(lock, key.first, window, filterMin, filterMax)) {
            next = timer.due;
        }
    }
    return next;
}

} // namespace ossim

namespace os {

using ossim::World;

// Returns the id on success. It returns 0 for an unknown window, for id 0, or when a timer
// procedure is given. The timer belongs to the window's thread, not to the caller's thread.
std::uintptr_t setTimer(Hwnd window, std::uintptr_t id, unsigned elapse, void* timerProc) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr || id == 0 || timerProc != nullptr) {
        return 0;
    }
    // The platform raises periods below 10 ms to 10 ms.
    unsigned period = elapse < 10 ? 10 : elapse;
    // For example, elapse 3 at virtual time 100 gives period 10 and a first tick due at 110.
    ossim::timers()[{window, id}] = ossim::Timer{w->thread, period, world.now() + period};
    ossim::logTimer(lock, window, id,
                    "set #" + std::to_string(id) + " every " + std::to_string(period) + " ms");
    // This wakes blocked threads whose wait may now be satisfied by the new timer.
    world.changed(lock);
    return id;
}

int killTimer(Hwnd window, std::uintptr_t id) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    // The lookup is by key alone: the window is not looked up.
    if (ossim::timers().erase({window, id}) == 0) {
        return 0;
    }
    ossim::logTimer(lock, window, id, "kill #" + std::to_string(id));
    return 1;
}

} // namespace os
