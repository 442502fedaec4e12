/*
 * Starts a program and, when piped, gives it inheritable pipes for standard input and output. A
 * reader thread splits the output into lines under the mutex, and waitForLine polls those lines
 * through eventually. The destructor closes input, kills the process, joins the reader and then
 * closes the handles, in that order.
 */
#include "tests/wine/e2e/child_process.h"

namespace e2e {

ChildProcess::~ChildProcess() {
    // Closing input first lets a piped child see end of input. The kill then ends it if it still
    // runs, so its output end closes and the reader's ReadFile returns, letting join finish.
    closeInput();
    kill();
    if (reader_.joinable()) {
        reader_.join();
    }
    // hProcess stays null when start never succeeded, because info_ is zero-initialised.
    if (info_.hProcess != nullptr) {
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

bool ChildProcess::start(const std::string& exe, bool piped) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    HANDLE childInput = nullptr, childOutput = nullptr, output = nullptr;
    if (piped) {
        // The pipes are inheritable so the child receives its ends, matching bInheritHandles being
        // set from piped.
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&childInput, &input_, &inherit, 0) ||
            !CreatePipe(&output, &childOutput, &inherit, 0)) {
            return false;
        }
        // Our ends stay ours: a child holding them would keep its own pipes open.
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    // Quoting keeps a path with spaces as one argument, and data() is writable as CreateProcessA
    // requires.
    std::string commandLine = "\"" + exe + "\"";
    bool ok = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, piped, 0, nullptr,
                             nullptr, &startup, &info_) != 0;
    if (piped) {
        // Once these are closed, only the child holds the write end of output, so the reader ends
        // when the child exits.
        CloseHandle(childInput);
        CloseHandle(childOutput);
        if (ok) {
            // The thread owns output from here and closes it when reading stops.
            reader_ = std::thread([this, output] { readOutput(output); });
        } else {
            CloseHandle(output);
        }
    }
    return ok;
}

void ChildProcess::readOutput(HANDLE output) {
    std::string pending;
    char buffer[512];
    DWORD read = 0;
    // Reading stops on failure or a zero-byte read, and any trailing text without a newline is
    // dropped.
    while (ReadFile(output, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            // Turns "ok\r\n" into "ok".
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            pending.erase(0, end + 1);
            std::lock_guard<std::mutex> guard(mutex_);
            lines_.push_back(line);
        }
    }
    CloseHandle(output);
}

bool ChildProcess::running() const {
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::waitForExit(DWORD timeoutMs) {
    return info_.hProcess != nullptr &&
           WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD ChildProcess::exitCode() const {
    // STILL_ACTIVE remains if the query fails or the process still runs.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

bool ChildProcess::send(const std::string& line) {
    std::string text = line + "\n";
    DWORD written = 0;
    // input_ is null when not piped or after closeInput, and a short write counts as failure.
    return input_ != nullptr &&
           WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void ChildProcess::closeInput() {
    if (input_ != nullptr) {
        CloseHandle(input_);
        input_ = nullptr;
    }
}

void ChildProcess::kill() {
    if (running()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
}

std::vector<std::string> ChildProcess::lines() {
    std::lock_guard<std::mutex> guard(mutex_);
    // Returns a copy taken under the lock, so callers can iterate while the reader appends.
    return lines_;
}

int ChildProcess::waitForLine(std::size_t from,
                              const std::function<bool(const std::string&)>& match,
                              DWORD timeoutMs) {
    // Stays -1 unless the lambda finds a match before the time-out.
    int found = -1;
    eventually(
        [&] {
            std::lock_guard<std::mutex> guard(mutex_);
            for (std::size_t i = from; i < lines_.size(); ++i) {
                if (match(lines_[i])) {
                    found = static_cast<int>(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool eventually(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) {
            return true;
        }
        // Unsigned subtraction survives tick wraparound: start 0xFFFFFFF0 and now 0x10 give 32 ms.
        // The condition is checked before the time, so a zero time-out still checks once.
        if (GetTickCount() - start >= timeoutMs) {
            return false;
        }
        Sleep(20);
    }
}

std::string programFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    // For C:\t\a.exe this gives C:\t\. With no backslash, npos + 1 wraps to 0 and the result is
    // empty.
    return s.substr(0, s.find_last_of('\\') + 1);
}

} // namespace e2e
