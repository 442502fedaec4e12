// The HID bus's devices and what tests do to them: add, plug, unplug, deliver input reports,
// read back feature reports.
#include "os/sim/event_log.h"
#include "os/sim/hid_devices.h"

#include <algorithm>
#include <cstdio>

namespace ossim {

namespace {

HidBus& bus() {
    static auto* b = new HidBus();
    return *b;
}

// Sets and preparsed data a test left behind die with its world.
ResetHook resetBus([](World::Lock&) {
    // Sets and preparsed records the program never freed are deleted here. files and pendingReads
    // only point at objects held elsewhere, so the assignment below just drops them; it also
    // restarts device ids and nextSequence at 1.
    HidBus& b = bus();
    for (DevInfoSet* set : b.infoSets) {
        delete set;
    }
    for (PreparsedRec* data : b.preparsed) {
        delete data;
    }
    b = HidBus();
});

// Falls back to vendor and product id in four hex digits each, e.g. 0x10CE and 0xEB6F give
// 10CE:EB6F; those nine characters fit the 16-byte buffer.
std::string deviceName(const HidDeviceSpec& spec) {
    if (!spec.name.empty()) {
        return spec.name;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%04X:%04X", spec.vendorId, spec.productId);
    return name;
}

} // namespace

HidBus& hidBus(World::Lock& lock) {
    (void)lock;
    return bus();
}

// Device ids are 1-based positions in devices: with two devices added, 1 and 2 resolve, while 0,
// negatives and 3 give null. Devices are only removed by a reset, so an id stays valid until then.
HidDeviceRec* hidDevice(World::Lock& lock, HidDevice device) {
    HidBus& b = hidBus(lock);
    if (device < 1 || static_cast<std::size_t>(device) > b.devices.size()) {
        return nullptr;
    }
    return &b.devices[static_cast<std::size_t>(device) - 1];
}

std::string hidPath(HidDevice device, int interfaceIndex) {
    char path[96];
    std::snprintf(path, sizeof path,
                  "\\\\?\\hid#dev_%d&col%02d#{4d1e55b2-f16f-11cf-88cb-001111000030}", device,
                  interfaceIndex);
    return path;
}

bool parseHidPath(const std::string& path, HidDevice& device, int& interfaceIndex) {
    int d = 0;
    int i = 0;
    if (std::sscanf(path.c_str(), "\\\\?\\hid#dev_%d&col%d#", &d, &i) != 2) {
        return false;
    }
    // The round trip rejects anything hidPath would not have produced, such as col1 instead of
    // col01, other zero padding, or text after the prefix that sscanf ignored.
    if (hidPath(d, i) != path) {
        return false;
    }
    device = d;
    interfaceIndex = i;
    return true;
}

os::Guid hidClassGuid() {
    return os::Guid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}

void recordHid(World::Lock& lock, const std::string& text) {
    Event e;
    e.kind = EventKind::hid;
    e.text = text;
    record(lock, std::move(e));
}

std::string hexBytes(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        char hex[4];
        // Space-separated two-digit hex, e.g. bytes 4, 0, 7 give 04 00 07; the 4-byte buffer holds
        // a space, two digits and the terminator.
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
        out += hex;
    }
    return out;
}

std::string HidFile::describe() const {
    return "hid " + label;
}

void HidFile::closed(World::Lock& lock) {
    open = false;
    // Dropping the file from files is what openHidHandles stops counting; a read already blocked
    // on it still holds the object.
    hidBus(lock).files.erase(this);
    recordHid(lock, "close " + label);
}

HidDeviceSpec pendantReceiver() {
    HidDeviceSpec spec;
    spec.vendorId = 0x10CE;
    spec.productId = 0xEB6F;
    spec.interfaces = {HidInterfaceSpec{6, 0, false}, HidInterfaceSpec{0, 8, false}};
    return spec;
}

HidDevice addHidDevice(const HidDeviceSpec& spec) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    HidBus& b = hidBus(lock);
    HidDeviceRec rec;
    rec.spec = spec;
    rec.plugged = spec.plugged;
    // One report queue per interface, so sendInputReport's index check against reports matches the
    // interface count.
    rec.reports.resize(spec.interfaces.size());
    b.devices.push_back(std::move(rec));
    // The id is the new size, so the first device added is 1.
    return static_cast<HidDevice>(b.devices.size());
}

namespace {

void setPlugged(HidDevice device, bool plugged) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    HidDeviceRec* rec = hidDevice(lock, device);
    // Unknown devices and no-change calls do nothing: a second unplug logs nothing and a second
    // plug does not bump generation.
    if (rec == nullptr || rec->plugged == plugged) {
        return;
    }
    rec->plugged = plugged;
    if (plugged) {
        // Bumping generation on each plug-in leaves handles opened before the unplug failing
        // liveDevice for good.
        ++rec->generation;
    }
    recordHid(lock, (plugged ? "plugged " : "unplugged ") + deviceName(rec->spec));
    world.changed(lock);
}

} // namespace

void unplugHidDevice(HidDevice device) {
    setPlugged(device, false);
}

void plugHidDevice(HidDevice device) {
    setPlugged(device, true);
}

void sendInputReport(HidDevice device, std::vector<std::uint8_t> report, std::uint64_t at,
                     int interfaceIndex) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    HidDeviceRec* rec = hidDevice(lock, device);
    if (rec == nullptr || interfaceIndex < 0 ||
        static_cast<std::size_t>(interfaceIndex) >= rec->reports.size()) {
        return;
    }
    // A time already past is moved to now; the bus-wide sequence orders reports with equal times.
    InputReport r{std::max(at, world.now()), hidBus(lock).nextSequence++, std::move(report)};
    auto& queue = rec->reports[static_cast<std::size_t>(interfaceIndex)];
    // upper_bound on time alone puts the report after all reports of equal time, so same-instant
    // reports keep send order: with times 5, 7, 7, 9, a new 7 is inserted at position 3.
    auto after = std::upper_bound(queue.begin(), queue.end(), r,
                                  [](const auto& a, const auto& b) { return a.time < b.time; });
    queue.insert(after, std::move(r));
    // A read blocked on a later deadline watches this count and recomputes its deadline when it
    // moves.
    ++rec->reportsAdded;
    world.changed(lock);
}

std::vector<FeatureReport> featureReports(HidDevice device) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    HidDeviceRec* rec = hidDevice(lock, device);
    return rec != nullptr ? rec->features : std::vector<FeatureReport>{};
}

int openHidHandles(HidDevice device) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    // Counts open handles on any interface of the device.
    return static_cast<int>(std::count_if(hidBus(lock).files.begin(), hidBus(lock).files.end(),
                                          [&](const HidFile* f) { return f->device == device; }));
}

int liveDeviceInfoSets() {
    World& world = World::get();
    World::Lock lock(world.mutex);
    return static_cast<int>(hidBus(lock).infoSets.size());
}

int livePreparsedData() {
    World& world = World::get();
    World::Lock lock(world.mutex);
    return static_cast<int>(hidBus(lock).preparsed.size());
}

std::string hidLabel(World::Lock& lock, HidDevice device, int interfaceIndex) {
    HidDeviceRec* rec = hidDevice(lock, device);
    // An unknown device still gets a label, e.g. ?/0 for interface 0.
    return (rec != nullptr ? deviceName(rec->spec) : "?") + "/" + std::to_string(interfaceIndex);
}

std::string hidLabel(HidDevice device, int interfaceIndex) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    return hidLabel(lock, device, interfaceIndex);
}

} // namespace ossim
