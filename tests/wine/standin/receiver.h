// The test's side of the stand-in receiver: one pipe server per HID interface, plugged and
// unplugged at will, input reports written to whoever has the interface open, feature reports
// read back from the file the stand-in hid.dll appends them to.
#pragma once

#include "tests/wine/standin/device.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace standin {

// One interface of a device: a named pipe with a listening instance whenever it is plugged.
class PipeInterface {
public:
    explicit PipeInterface(Device device);
    ~PipeInterface();
    PipeInterface(const PipeInterface&) = delete;
    PipeInterface& operator=(const PipeInterface&) = delete;

    const Device& device() const { return device_; }
    std::string path() const { return devicePath(device_); }

    // Serves the pipe from now on; false when the pipe could not be made.
    bool plug();
    // Closes every instance: a read blocked on it fails, the name is gone.
    void unplug();
    // One report as one message to every client that has the interface open; the count of
    // clients that took it.
    int write(const std::vector<std::uint8_t>& report);
    // Clients that have connected and not been found gone by a write.
    int clients();

private:
    void serve(HANDLE listening);
    HANDLE makeInstance() const;

    Device device_;
    HANDLE stop_ = nullptr;
    std::thread server_;
    std::mutex mutex_;
    std::vector<HANDLE> clients_;
};

// Waits up to 10 s for `count` clients to have the interface open: a client's open is known to
// the server a moment after the client's CreateFile returns.
bool eventuallyConnected(PipeInterface& pipe, int count);

// The pendant's receiver: its input interface (6-byte input reports) and its feature interface
// (8-byte feature reports), vendor 0x10CE, product 0xEB6F unless told otherwise.
struct Receiver {
    explicit Receiver(const std::string& tag, std::uint16_t productId = 0xEB6F);

    bool plug() { return input.plug() && feature.plug(); }
    void unplug() {
        input.unplug();
        feature.unplug();
    }
    // The value of the stand-in's device list for this receiver.
    std::string devicePaths() const { return input.path() + ";" + feature.path(); }

    PipeInterface input;
    PipeInterface feature;
};

// The feature reports recorded so far: each line is a device's tag and the report's bytes.
struct FeatureReport {
    std::string tag;
    std::vector<std::uint8_t> bytes;
};
std::vector<FeatureReport> readFeatureLog(const std::string& path);

} // namespace standin
