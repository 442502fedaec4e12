/*
 * Serves each PipeInterface as a named pipe from a thread of its own. plug makes the first
 * listening instance and starts serve. serve parks each connected instance in clients_ and makes a
 * fresh instance for the next opener, until stop_ is signalled. write sends one message to every
 * parked client under mutex_ and drops those that fail. unplug stops the thread before closing the
 * clients. readFeatureLog parses the text file that feature reports are appended to.
 */
#include "tests/wine/standin/receiver.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace standin {

PipeInterface::PipeInterface(Device device) : device_(std::move(device)) {}

PipeInterface::~PipeInterface() {
    unplug();
}

HANDLE PipeInterface::makeInstance() const {
    // Outbound because the opener only reads. Message mode keeps each write a separate message.
    // The overlapped flag is what lets serve wait on stop_ while a connect is pending.
    return CreateNamedPipeA(path().c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                            PIPE_TYPE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 256, 256, 0,
                            nullptr);
}

bool PipeInterface::plug() {
    // A second plug while the thread runs changes nothing and still reports success.
    if (server_.joinable()) {
        return true;
    }
    // The first instance exists before plug returns: the device is present from here on.
    HANDLE first = makeInstance();
    if (first == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Manual-reset, so once set it stays signalled for both the wait in serve and the check after
    // each connect.
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    server_ = std::thread([this, first] { serve(first); });
    return true;
}

void PipeInterface::serve(HANDLE listening) {
    HANDLE connected = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    while (listening != INVALID_HANDLE_VALUE) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = connected;
        ResetEvent(connected);
        bool ok = ConnectNamedPipe(listening, &overlapped) != 0;
        // A client that opened between CreateNamedPipe and ConnectNamedPipe makes the call fail
        // with ERROR_PIPE_CONNECTED, which is handled exactly like a success.
        DWORD error = ok ? ERROR_PIPE_CONNECTED : GetLastError();
        if (error == ERROR_IO_PENDING) {
            HANDLE waits[] = {connected, stop_};
            // Only the connect event (WAIT_OBJECT_0) goes on. stop_ or a failed wait cancels the
            // pending connect, closes the listener and ends the loop.
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                CancelIo(listening);
                CloseHandle(listening);
                break;
            }
            DWORD unused = 0;
            error = GetOverlappedResult(listening, &overlapped, &unused, FALSE)
                        ? ERROR_PIPE_CONNECTED
                        : GetLastError();
        }
        if (error == ERROR_PIPE_CONNECTED) {
            std::lock_guard<std::mutex> guard(mutex_);
            clients_.push_back(listening);
        } else {
            CloseHandle(listening);
        }
        // A new instance for the next client: a receiver can be opened again and again.
        listening =
            WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0 ? INVALID_HANDLE_VALUE : makeInstance();
    }
    CloseHandle(connected);
}

void PipeInterface::unplug() {
    if (!server_.joinable()) {
        return;
    }
    // Signal first, then join, because serve leaves a pending connect only through stop_. Clients
    // are closed after the join, so serve cannot add one behind this loop.
    SetEvent(stop_);
    server_.join();
    CloseHandle(stop_);
    stop_ = nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    for (HANDLE client : clients_) {
        CloseHandle(client);
    }
    clients_.clear();
}

int PipeInterface::write(const std::vector<std::uint8_t>& report) {
    // Holding mutex_ for the whole walk keeps serve from appending a client mid-loop and clients()
    // from counting a half-pruned list.
    std::lock_guard<std::mutex> guard(mutex_);
    int took = 0;
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (auto at = clients_.begin(); at != clients_.end();) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = done;
        ResetEvent(done);
        DWORD written = 0;
        bool ok = WriteFile(*at, report.data(), static_cast<DWORD>(report.size()), nullptr,
                            &overlapped) != 0;
        // A write that completes at once counts directly. A pending one gets 2000 ms, and is
        // cancelled if it has not finished by then.
        if (!ok && GetLastError() == ERROR_IO_PENDING) {
            // The pipe's buffer takes a report at once; a client that stopped reading for
            // seconds is as good as gone.
            ok = WaitForSingleObject(done, 2000) == WAIT_OBJECT_0 &&
                 GetOverlappedResult(*at, &overlapped, &written, FALSE);
            if (!ok) {
                CancelIo(*at);
            }
        }
        if (ok) {
            ++took;
            ++at;
        } else {
            // A failed client is closed and erased, so clients() no longer counts it and later
            // writes skip it.
            CloseHandle(*at);
            at = clients_.erase(at);
        }
    }
    CloseHandle(done);
    return took;
}

int PipeInterface::clients() {
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<int>(clients_.size());
}

bool eventuallyConnected(PipeInterface& pipe, int count) {
    // 500 tries 20 ms apart make the 10 s limit.
    for (int i = 0; i < 500; ++i) {
        if (pipe.clients() >= count) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

Receiver::Receiver(const std::string& tag, std::uint16_t productId)
    : input(Device{0x10CE, productId, 6, 0, tag + "-input"}),
      feature(Device{0x10CE, productId, 0, 8, tag + "-feature"}) {}

std::vector<FeatureReport> readFeatureLog(const std::string& path) {
    std::vector<FeatureReport> reports;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        FeatureReport report;
        // A line without a tag is skipped. Each further field is read as hex: "display-feature 6
        // fe fd" gives the bytes 6, 0xFE, 0xFD.
        if (!(fields >> report.tag)) {
            continue;
        }
        unsigned byte = 0;
        while (fields >> std::hex >> byte) {
            report.bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        reports.push_back(report);
    }
    return reports;
}

} // namespace standin
