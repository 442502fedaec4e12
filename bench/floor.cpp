#include "bench/floor.h"
#include "bench/session.h"

#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

#include <algorithm>
#include <set>

namespace bench {

std::uint32_t Trace::pauses() const {
    std::uint32_t total = pauseAfterMs;
    for (const TracedMessage& m : messages) {
        total += m.pauseBeforeMs;
    }
    return total;
}

std::uint32_t Trace::sends() const {
    return static_cast<std::uint32_t>(std::count_if(
        messages.begin(), messages.end(), [](const auto& m) { return m.sent && !m.textRead; }));
}

std::uint32_t Trace::textReads() const {
    return static_cast<std::uint32_t>(
        std::count_if(messages.begin(), messages.end(), [](const auto& m) { return m.textRead; }));
}

namespace {

Lookup lookupOf(os::Hwnd window) {
    Lookup l;
    l.parent = os::getParent(window);
    os::getClassNameA(window, l.className, sizeof l.className);
    const int id = os::getDlgCtrlID(window);
    // An id names a child only when no earlier sibling has it too.
    if (id != 0 && os::getDlgItem(l.parent, id) == window) {
        l.id = id;
    }
    return l;
}

// One level of the way down from main: the window reached and the look-ups that reach it from
// its parent: one by id, or by class one per sibling of that class between the last one already
// reached and it.
struct Level {
    os::Hwnd window = nullptr;
    std::vector<Lookup> lookups;
};

// The levels from `main` down to `window`, top first; empty when the window is not under main.
std::vector<Level> pathTo(os::Hwnd main, os::Hwnd window, const std::set<os::Hwnd>& reached) {
    std::vector<Level> path;
    for (os::Hwnd w = window; w != main; w = os::getParent(w)) {
        if (w == nullptr) {
            return {};
        }
        Level level{w, {}};
        Lookup l = lookupOf(w);
        if (l.id != 0) {
            level.lookups.push_back(l);
        } else {
            for (os::Hwnd s = os::findWindowExA(l.parent, nullptr, l.className, nullptr);;
                 s = os::findWindowExA(l.parent, s, l.className, nullptr)) {
                if (s == nullptr) {
                    return {};
                }
                level.lookups.push_back(l);
                if (s == w) {
                    break;
                }
                if (reached.count(s) != 0) {
                    level.lookups.clear();
                }
                l.after = s;
            }
        }
        path.push_back(std::move(level));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

Replay::Replay(os::Hwnd main, Trace trace) : trace_(std::move(trace)) {
    std::set<os::Hwnd> reached{main};
    for (const TracedMessage& m : trace_.messages) {
        std::vector<Lookup> ups;
        if (reached.count(m.window) == 0) {
            const std::vector<Level> path = pathTo(main, m.window, reached);
            valid_ = valid_ && !path.empty();
            for (const Level& level : path) {
                // Windows on the way that an earlier message reached cost nothing more.
                if (reached.insert(level.window).second) {
                    ups.insert(ups.end(), level.lookups.begin(), level.lookups.end());
                }
            }
        }
        before_.push_back(std::move(ups));
        // A text handed over by pointer cannot be replayed; a text asked for comes back in a
        // buffer of the replay's own.
        if (m.message == os::wmSetText) {
            valid_ = false;
        }
    }
}

std::size_t Replay::lookups() const {
    std::size_t n = 0;
    for (const auto& ups : before_) {
        n += ups.size();
    }
    return n;
}

std::uint64_t Replay::run() const {
    char text[64];
    std::uint64_t slept = 0;
    auto pause = [&](std::uint32_t ms) {
        const std::uint64_t t0 = wallNs();
        os::sleep(ms);
        slept += wallNs() - t0;
    };
    for (std::size_t i = 0; i < trace_.messages.size(); ++i) {
        const TracedMessage& m = trace_.messages[i];
        if (m.pauseBeforeMs != 0) {
            pause(m.pauseBeforeMs);
        }
        for (const Lookup& l : before_[i]) {
            if (l.id != 0) {
                os::getDlgItem(l.parent, l.id);
            } else {
                os::findWindowExA(l.parent, l.after, l.className, nullptr);
            }
        }
        os::LParam lParam = m.lParam;
        if (m.message == os::wmGetText) {
            lParam = reinterpret_cast<os::LParam>(text);
        }
        if (m.textRead) {
            os::getWindowTextA(m.window, text, sizeof text);
        } else if (m.sent) {
            os::sendMessageA(m.window, m.message, m.wParam, lParam);
        } else {
            os::postMessageA(m.window, m.message, m.wParam, lParam);
        }
    }
    if (trace_.pauseAfterMs != 0) {
        pause(trace_.pauseAfterMs);
    }
    return slept;
}

} // namespace bench
