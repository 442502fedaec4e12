// The figures' platform hooks on the simulation: a fresh world per session, NcStudio in a
// process of its own, and traces read from the event log with their virtual times.
#include "bench/floor.h"
#include "bench/session.h"

#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"
#include "sim/host_process.h"

#include <time.h>
#include <vector>

namespace bench {

void resetPlatform() {
    ossim::resetWorld();
}

std::function<void(const char*)> hostThreadStart() {
    return simhost::ncStudioProcess();
}

std::uint64_t wallNs() {
    // Not <chrono>: its unit names do not convert to the system's code page.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

std::uint64_t threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

bool measureLibraryPauses() {
    return true; // virtual: they take no real time
}

std::uint64_t libraryPausesNs() {
    return 0;
}

namespace {

struct Tracing {
    std::vector<os::Hwnd> reads; // filled under the world's lock
    std::size_t mark = 0;
    std::uint64_t start = 0;
    os::ThreadId thread = 0;
} tracing;

} // namespace

void beginTrace(os::Hwnd root) {
    (void)root; // the log holds every window's messages
    tracing.mark = ossim::eventCount();
    tracing.start = ossim::now();
    tracing.thread = os::getCurrentThreadId();
    tracing.reads.clear();
    ossim::traceTextReads(tracing.thread, [](os::Hwnd w) { tracing.reads.push_back(w); });
}

Trace endTrace() {
    ossim::traceTextReads(0, nullptr);
    Trace trace;
    // The reads first: they take no virtual time, so no pause moves.
    for (os::Hwnd w : tracing.reads) {
        TracedMessage m;
        m.window = w;
        m.textRead = true;
        trace.messages.push_back(m);
    }
    std::uint64_t last = tracing.start;
    for (const ossim::Event& e : ossim::eventsSince(tracing.mark)) {
        if (e.thread != tracing.thread || e.window == nullptr ||
            (e.kind != ossim::EventKind::post && e.kind != ossim::EventKind::send)) {
            continue;
        }
        TracedMessage m;
        m.window = e.window;
        m.message = e.message;
        m.wParam = e.wParam;
        m.lParam = e.lParam;
        m.sent = e.kind == ossim::EventKind::send;
        m.pauseBeforeMs = static_cast<std::uint32_t>(e.time - last);
        last = e.time;
        trace.messages.push_back(m);
    }
    trace.pauseAfterMs = static_cast<std::uint32_t>(ossim::now() - last);
    return trace;
}

} // namespace bench
