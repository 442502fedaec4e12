// The figures' platform hooks under Windows: one process, real windows, real time. A trace
// subclasses every window under NcStudio's main window and records, on NcStudio's thread, each
// message another thread sent to it and each key, click or command posted to it; the pauses of
// the library show as gaps between them.
#include "bench/floor.h"
#include "bench/session.h"

#include "os/messages.h"
#include "os/win32/win32.h"
#include "os/window.h"

#include <atomic>
#include <cstring>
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

// A pause the library made: when it began, and how long it was asked for.
struct Pause {
    std::uint64_t at = 0;
    std::uint32_t ms = 0;
};

struct Tracing {
    std::mutex mutex;
    std::map<os::Hwnd, os::WndProc> original;
    std::vector<Received> received;
    std::vector<Pause> pauses;
    bool on = false;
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

std::atomic<std::uint64_t> slept{0};

// Stands in for Sleep in the library's import table: the real time each pause took, and while a
// trace runs, when it was made and how long it was asked to be.
VOID WINAPI measuredSleep(DWORD ms) {
    const std::uint64_t t0 = wallNs();
    Sleep(ms);
    slept += wallNs() - t0;
    std::lock_guard<std::mutex> guard(tracing.mutex);
    if (tracing.on) {
        tracing.pauses.push_back({t0, static_cast<std::uint32_t>(ms)});
    }
}

// Points the module's import of kernel32's Sleep at measuredSleep.
bool hookSleep(HMODULE module) {
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) {
        return false;
    }
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         imp->Name != 0; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), "kernel32.dll") != 0 ||
            imp->OriginalFirstThunk == 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "Sleep") != 0) {
                continue;
            }
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(&measuredSleep);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

} // namespace

bool measureLibraryPauses() {
    HMODULE module = GetModuleHandleA("ncbridge1.dll");
    return module != nullptr && hookSleep(module);
}

std::uint64_t libraryPausesNs() {
    return slept.load();
}

void beginTrace(os::Hwnd root) {
    {
        std::lock_guard<std::mutex> guard(tracing.mutex);
        tracing.received.clear();
        tracing.pauses.clear();
        tracing.original.clear();
        tracing.on = true;
    }
    subclassTree(root);
    tracing.start = wallNs();
}

Trace endTrace() {
    std::map<os::Hwnd, os::WndProc> original;
    Trace trace;
    {
        std::lock_guard<std::mutex> guard(tracing.mutex);
        tracing.on = false;
        original = tracing.original;
        // Each pause goes before the first message NcStudio got after the pause began.
        std::size_t next = 0;
        std::uint32_t pending = 0;
        for (const Received& r : tracing.received) {
            for (; next < tracing.pauses.size() && tracing.pauses[next].at <= r.at; ++next) {
                pending += tracing.pauses[next].ms;
            }
            TracedMessage m = r.message;
            m.pauseBeforeMs = pending;
            pending = 0;
            trace.messages.push_back(m);
        }
        for (; next < tracing.pauses.size(); ++next) {
            pending += tracing.pauses[next].ms;
        }
        trace.pauseAfterMs = pending;
    }
    for (const auto& [window, proc] : original) {
        os::setWindowProc(window, proc);
    }
    return trace;
}

} // namespace bench
