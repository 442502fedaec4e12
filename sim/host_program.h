// The simulated NcStudio as a running program: its window tree on a thread of its own, pumping
// messages, with a timer thread for the moves of a held jog button and for dialogs that open
// after a delay. Written against the port only.
#pragma once

#include "sim/host_tree.h"

#include "os/types.h"

#include <functional>

namespace simhost {

class HostProgram {
public:
    struct Options {
        int layout = 1;
        HostOptions host;
        // Called first on each of the host's threads, with the thread's name ("NcStudio",
        // "NcStudio timer"); the simulation moves the threads into NcStudio's process here.
        std::function<void(const char* threadName)> onThreadStart;
    };

    explicit HostProgram(Options options);
    ~HostProgram();
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;

    // Starts the host's thread and returns once its windows exist; false if no thread started.
    bool start();
    // Ends the message loop and waits for the host's threads. Also done by the destructor.
    void stop();

    const HostWindows& windows() const { return windows_; }
    os::ThreadId threadId() const { return threadId_; }

private:
    static os::Dword OS_WINAPI run(void* self);
    void pump();

    Options options_;
    HostWindows windows_;
    os::Handle thread_ = nullptr;
    os::Handle ready_ = nullptr;
    os::ThreadId threadId_ = 0;
};

} // namespace simhost
