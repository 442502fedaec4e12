// What every figure runs against: NcStudio of one layout on a thread of its own, the library
// loaded by its file name and bound to it in the program's order, and the program's binding
// (hostlink) set as its status check leaves it, with the calling thread forwarding keys as the
// pendant's reader thread does. Port only: the same code runs
// on the simulation and, under Wine, against real windows.
#pragma once

#include "sim/host_program.h"

#include "os/types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace bench {

constexpr unsigned keyDown = 256; // a pendant event while a key is held
constexpr unsigned keysUp = 257;

// A fresh platform for one session (a new simulated world; nothing under Windows).
void resetPlatform();
// What runs first on each of NcStudio's threads (the simulation moves them into its process).
std::function<void(const char*)> hostThreadStart();
// A steady clock in nanoseconds, of real time.
std::uint64_t wallNs();
// The calling thread's CPU time in nanoseconds: its own work, not the time it waits while
// NcStudio's thread handles what it sent or posted.
std::uint64_t threadCpuNs();

class Session {
public:
    explicit Session(int layout);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return ok_; }
    const simhost::HostWindows& windows() const { return host_->windows(); }
    int layout() const { return layout_; }

    // One pendant key forwarded as the program does: the press, `holdMs` of the pendant's own
    // time, the release.
    void key(unsigned code, os::Dword holdMs);

    // The program's poll: GetMaState, then GetMaStep, every 80 ms, through the binding.
    void startPolling();
    void stopPolling();

private:
    static os::Dword OS_WINAPI poll(void* self);

    int layout_;
    bool ok_ = false;
    std::unique_ptr<simhost::HostProgram> host_;
    os::Handle pollThread_ = nullptr;
    std::atomic<bool> stopPoll_{false};
};

} // namespace bench
