// A program the end-to-end tests start under Wine: its process, and optionally the lines it
// writes to standard output (collected on a thread) and the write end of its standard input
// (closing it asks the program to end).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace e2e {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `exe` (a path); with `piped`, its standard input and output are ours.
    bool start(const std::string& exe, bool piped);
    bool running() const;
    // Waits for the process to end; false on time-out.
    bool waitForExit(DWORD timeoutMs);
    DWORD exitCode() const;
    // Writes one line to its standard input.
    bool send(const std::string& line);
    // Closes our end of its standard input.
    void closeInput();
    // Ends it by force if it still runs (test clean-up only).
    void kill();

    // Lines written so far, and a wait for one at or after `from` that `match` accepts; returns
    // its index or -1 on time-out.
    std::vector<std::string> lines();
    int waitForLine(std::size_t from, const std::function<bool(const std::string&)>& match,
                    DWORD timeoutMs);

    HANDLE process() const { return info_.hProcess; }
    DWORD id() const { return info_.dwProcessId; }

private:
    void readOutput(HANDLE output);

    PROCESS_INFORMATION info_ = {};
    HANDLE input_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Waits until `condition` holds, looking every 20 ms; false on time-out.
bool eventually(const std::function<bool()>& condition, DWORD timeoutMs);

// The folder this test program runs from, with a trailing backslash.
std::string programFolder();

} // namespace e2e
