// The floor a figure is held against: the bare cross-thread messages and window look-ups that a
// poll pass or a key must make, taken from what the library did and replayed without it.
#pragma once

#include "os/types.h"

#include <cstdint>
#include <vector>

namespace bench {

// One message the library sent or posted to NcStudio, or one read of a window's text that sends
// none (of another process's window), with the pause before it.
struct TracedMessage {
    os::Hwnd window = nullptr;
    unsigned message = 0;
    os::WParam wParam = 0;
    os::LParam lParam = 0;
    bool sent = false;
    bool textRead = false; // getWindowTextA into a 64-byte buffer
    std::uint32_t pauseBeforeMs = 0;
};

struct Trace {
    std::vector<TracedMessage> messages;
    std::uint32_t pauseAfterMs = 0; // after the last message, before the call returned
    std::uint32_t pauses() const;
    std::uint32_t sends() const;
    std::uint32_t textReads() const;
};

// Traces what the calling thread sends and posts to NcStudio's windows (under `root`) between
// begin and end. The simulation reads its event log; under Windows the windows are subclassed.
void beginTrace(os::Hwnd root);
Trace endTrace();

// Under Windows the library's pauses take real time: these measure it (the library's imported
// Sleep is made to count), so a key's cost beyond its pauses is exact. No-ops on the simulation.
bool measureLibraryPauses();
std::uint64_t libraryPausesNs();

// One window look-up of a replay: getDlgItem by id, or findWindowExA by class after a sibling.
struct Lookup {
    os::Hwnd parent = nullptr;
    int id = 0;               // 0: by class
    os::Hwnd after = nullptr; // findWindowExA's child-after
    char className[64] = {};
};

// The replay of a trace: the look-ups that reach each window from NcStudio's main window the
// first time the trace uses it, and the messages with their pauses. Built once, run many times.
class Replay {
public:
    Replay(os::Hwnd main, Trace trace);
    // False when a look-up did not find the window the library used (nothing to compare).
    bool valid() const { return valid_; }
    std::size_t lookups() const;
    // Runs the replay; returns the real nanoseconds its pauses took.
    std::uint64_t run() const;
    const Trace& trace() const { return trace_; }

private:
    Trace trace_;
    std::vector<std::vector<Lookup>> before_; // per message: the look-ups made just before it
    bool valid_ = true;
};

} // namespace bench
