// The HID bus's state behind the world's lock, shared by the bus's test controls and the port
// calls that enumerate, open, read and write its devices.
#pragma once

#include "os/hid.h"
#include "os/sim/hid_bus.h"
#include "os/sim/kernel_objects.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ossim {

// Win32 error codes of the bus's calls that the port does not name.
constexpr os::Dword errorInvalidFunction = 1;
constexpr os::Dword errorFileNotFound = 2;
constexpr os::Dword errorInsufficientBuffer = 122;
constexpr os::Dword errorNoMoreItems = 259;
constexpr os::Dword errorInvalidUserBuffer = 1784;
constexpr long hidpStatusInvalidPreparsedData = static_cast<long>(0xC0110001);

struct InputReport {
    std::uint64_t time = 0;
    std::uint64_t sequence = 0; // orders reports of one instant
    std::vector<std::uint8_t> bytes;
};

struct HidDeviceRec {
    HidDeviceSpec spec;
    bool plugged = true;
    // Counts plug-ins: a handle opened under an earlier one is dead.
    int generation = 0;
    // Per interface, in (time, sequence) order.
    std::vector<std::vector<InputReport>> reports;
    std::vector<FeatureReport> features;
    // Counts reports added: a waiting read looks again for its next report's time.
    std::uint64_t reportsAdded = 0;
};

// A handle's object: one open of one interface.
struct HidFile : KernelObject {
    HidDevice device = 0;
    int interfaceIndex = 0;
    int generation = 0;
    std::uint64_t openedAt = 0;
    bool open = true;
    // The last report read: later reads take those after it.
    std::uint64_t lastTime = 0;
    std::uint64_t lastSequence = 0;
    bool readAny = false;
    std::string label; // as hidLabel gives it

    std::string describe() const override;
    void closed(World::Lock& lock) override;
};

// A device information set: the interfaces present when it was made.
struct DevInfoSet {
    struct Member {
        HidDevice device;
        int interfaceIndex;
    };
    std::vector<Member> members;
};

struct PreparsedRec {
    std::uint16_t inputReportLength = 0;
    std::uint16_t featureReportLength = 0;
};

// A thread blocked in readFile, for cancelSynchronousIo.
struct PendingRead {
    bool cancelled = false;
};

struct HidBus {
    std::vector<HidDeviceRec> devices; // HidDevice n is devices[n - 1]
    std::uint64_t nextSequence = 1;
    std::set<DevInfoSet*> infoSets;
    std::set<PreparsedRec*> preparsed;
    std::set<HidFile*> files; // open handles
    std::map<os::ThreadId, PendingRead*> pendingReads;
};

// The bus, under the world's lock.
HidBus& hidBus(World::Lock& lock);
HidDeviceRec* hidDevice(World::Lock& lock, HidDevice device);
// The device path of an interface; and back (null when no device has that path).
std::string hidPath(HidDevice device, int interfaceIndex);
bool parseHidPath(const std::string& path, HidDevice& device, int& interfaceIndex);
std::string hidLabel(World::Lock& lock, HidDevice device, int interfaceIndex);
// The interface class of HID devices.
os::Guid hidClassGuid();
// Logs a bus event.
void recordHid(World::Lock& lock, const std::string& text);
// "04 00 07": bytes in hex for the log.
std::string hexBytes(const std::uint8_t* bytes, std::size_t size);

} // namespace ossim
