// The figures' platform hooks under Windows: one process, real windows, real time. A trace
// subclasses every window under NcStudio's main window and records, on NcStudio's thread, each
// message another thread sent to it and each key, click or command posted to it; the pauses of
// the library show as gaps between them.
#include "bench/floor.h"
#include "bench/session.h"

#include "os/messages.h"
#include "os/win32/win32.h"
#include "os/window.h"

#include <map>
#include <mutex>
#include <vector>

namespace bench {

void resetPlatform() {}

std::function<void(const char*)> hostThreadStart() {
    return nullptr;
}

std::uint64_t wallNs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<std::uint64_t>(t.QuadPart / frequency * 1000000000 +
                                      t.QuadPart % frequency * 1000000000 / frequency);
}

std::uint64_t threadCpuNs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ns = [](const FILETIME& f) {
        return ((static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 100;
    };
    return ns(kernel) + ns(user);
}

namespace {

struct Received {
    TracedMessage message;
    std::uint64_t at = 0;
};

struct Tracing {
    std::mutex mutex;
    std::map<os::Hwnd, os::WndProc> original;
    std::vector<Received> received;
    std::uint64_t start = 0;
    int depth = 0; // on NcStudio's thread: messages it sends itself while handling one
} tracing;

// What the library posts: keys, clicks and commands. NcStudio's own posts (its timer's, and the
// characters its message loop makes from keys) are not the library's.
bool libraryPost(unsigned m) {
    switch (m) {
    case os::wmKeyDown:
    case os::wmKeyUp:
    case os::wmSysKeyDown:
    case os::wmSysKeyUp:
    case os::wmCommand:
    case os::wmLButtonDown:
    case os::wmLButtonUp:
    case os::bmClick:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK recorder(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    os::WndProc next = nullptr;
    {
        std::lock_guard<std::mutex> guard(tracing.mutex);
        next = tracing.original[oswin::hwnd(hwnd)];
        const bool sent = InSendMessage() != FALSE;
        if (tracing.depth == 0 && (sent || libraryPost(m))) {
            Received r;
            r.message.window = oswin::hwnd(hwnd);
            r.message.message = m;
            r.message.wParam = wp;
            r.message.lParam = lp;
            r.message.sent = sent;
            r.at = wallNs();
            tracing.received.push_back(r);
        }
        ++tracing.depth;
    }
    const LRESULT result = os::callWindowProcA(next, oswin::hwnd(hwnd), m, wp, lp);
    std::lock_guard<std::mutex> guard(tracing.mutex);
    --tracing.depth;
    return result;
}

void subclassTree(os::Hwnd window) {
    tracing.original[window] = os::setWindowProc(window, reinterpret_cast<os::WndProc>(&recorder));
    for (os::Hwnd child = os::getWindow(window, os::gwChild); child != nullptr;
         child = os::getWindow(child, os::gwHwndNext)) {
        subclassTree(child);
    }
}

// A gap between two messages of 5 ms or more is one of the library's pauses (10, 20 or 40 ms);
// the rest is the cost of the messages themselves.
std::uint32_t pauseOf(std::uint64_t gapNs) {
    const std::uint64_t ms = gapNs / 1000000;
    return ms < 5 ? 0 : static_cast<std::uint32_t>((ms + 5) / 10 * 10);
}

} // namespace

void beginTrace(os::Hwnd root) {
    {
        std::lock_guard<std::mutex> guard(tracing.mutex);
        tracing.received.clear();
        tracing.original.clear();
    }
    subclassTree(root);
    tracing.start = wallNs();
}

Trace endTrace() {
    const std::uint64_t end = wallNs();
    std::map<os::Hwnd, os::WndProc> original;
    Trace trace;
    std::uint64_t last = tracing.start;
    {
        std::lock_guard<std::mutex> guard(tracing.mutex);
        original = tracing.original;
        for (const Received& r : tracing.received) {
            TracedMessage m = r.message;
            m.pauseBeforeMs = pauseOf(r.at - last);
            last = r.at;
            trace.messages.push_back(m);
        }
    }
    trace.pauseAfterMs = pauseOf(end - last);
    for (const auto& [window, proc] : original) {
        os::setWindowProc(window, proc);
    }
    return trace;
}

} // namespace bench
