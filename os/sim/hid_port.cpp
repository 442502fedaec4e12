// The port's HID calls over the simulated bus: setupapi's interface enumeration, createFileA on
// a device path, synchronous readFile and its cancellation, and the hid.dll calls.
#include "os/hid.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/hid_devices.h"
#include "os/sim/sim.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ossim {

namespace {

// Compares every byte of the two GUID structs.
bool sameGuid(const os::Guid& a, const os::Guid& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The device behind an open, live handle; null (lastError set) otherwise.
HidDeviceRec* liveDevice(World::Lock& lock, const HidFile& file) {
    HidDeviceRec* rec = hidDevice(lock, file.device);
    // A handle opened before the last plug-in carries an older generation, so it stays dead even
    // once the device is plugged in again.
    if (rec == nullptr || !rec->plugged || rec->generation != file.generation) {
        os::setLastError(os::errorDeviceNotConnected);
        return nullptr;
    }
    return rec;
}

const HidInterfaceSpec* interfaceOf(HidDeviceRec& rec, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rec.spec.interfaces.size()) {
        return nullptr;
    }
    return &rec.spec.interfaces[static_cast<std::size_t>(index)];
}

// The next report the file has not read, due by `now`; null when none is.
const InputReport* nextReport(HidDeviceRec& rec, const HidFile& file, std::uint64_t now) {
    // Reports are in (time, sequence) order, so the first one past the file's position decides: if
    // it is not yet due, nothing after it is either.
    for (const InputReport& r : rec.reports[static_cast<std::size_t>(file.interfaceIndex)]) {
        // Reports timed before the open are never delivered to this handle; one at exactly
        // openedAt is.
        if (r.time < file.openedAt) {
            continue;
        }
        // After the first read, skips everything at or before the last report taken: with lastTime
        // 10 and lastSequence 4, (10, 3) and (10, 4) are skipped and (10, 5) comes next.
        if (file.readAny && (r.time < file.lastTime ||
                             (r.time == file.lastTime && r.sequence <= file.lastSequence))) {
            continue;
        }
        return r.time <= now ? &r : nullptr;
    }
    return nullptr;
}

// When the file's next report falls due; never when none is queued.
std::uint64_t nextReportTime(HidDeviceRec& rec, const HidFile& file) {
    // Passing never - 1 as now makes any queued unread report count as due, so its time is
    // returned; an empty remainder gives never.
    const InputReport* r = nextReport(rec, file, never - 1);
    return r != nullptr ? r->time : never;
}

DevInfoSet* infoSet(World::Lock& lock, os::DevInfo set) {
    auto& sets = hidBus(lock).infoSets;
    // Only pointers still in infoSets are accepted, so a destroyed set or any other value yields
    // null.
    auto it = sets.find(static_cast<DevInfoSet*>(set));
    return it != sets.end() ? *it : nullptr;
}

// The plugged device behind a handle for one of hid.dll's queries: null with the error set when
// the handle or the caller's out-pointer is bad, the device was pulled out, or a failure is forced
// on `call` (then with `forcedError`).
HidDeviceRec* deviceForQuery(World::Lock& lock, os::Handle device, bool outOk, const char* call,
                             os::Dword forcedError, int* interfaceIndex) {
    // Checks run in a fixed order: handle and out-pointer, then device liveness, then the forced
    // fault. A queued fault is therefore consumed only by a call that would otherwise have
    // succeeded.
    auto f = lookupAs<HidFile>(lock, device);
    if (!f || !outOk) {
        os::setLastError(os::errorInvalidHandle);
        return nullptr;
    }
    HidDeviceRec* rec = liveDevice(lock, *f);
    if (rec == nullptr) {
        return nullptr;
    }
    if (takeFault(call)) {
        os::setLastError(forcedError);
        return nullptr;
    }
    if (interfaceIndex != nullptr) {
        *interfaceIndex = f->interfaceIndex;
    }
    return rec;
}

} // namespace

} // namespace ossim

namespace os {

Dword deviceInterfaceDetailSize() {
    // Depends only on pointer width; setupDiGetDeviceInterfaceDetailA rejects any other cbSize.
    return sizeof(void*) == 4 ? 5 : 8;
}

void hidDGetHidGuid(Guid* guid) {
    if (guid != nullptr) {
        *guid = ossim::hidClassGuid();
    }
}

DevInfo setupDiGetClassDevsA(const Guid* classGuid, const char* enumerator, Hwnd parent,
                             Dword flags) {
    (void)enumerator;
    (void)parent;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    // The forced failure is taken before anything is allocated.
    if (ossim::takeFault("setupDiGetClassDevsA")) {
        setLastError(errorNotEnoughMemory);
        return invalidHandle();
    }
    // The set is registered even when the class or flags select nothing, so an empty set must
    // still be destroyed.
    auto* set = new ossim::DevInfoSet();
    ossim::HidBus& bus = ossim::hidBus(lock);
    // Only present interfaces of the HID class are listed; the bus has no others.
    if (classGuid != nullptr && ossim::sameGuid(*classGuid, ossim::hidClassGuid()) &&
        (flags & digcfDeviceInterface) != 0) {
        // A snapshot: devices plugged in after this call are not in the set. Each member's device
        // id is its index + 1.
        for (std::size_t d = 0; d < bus.devices.size(); ++d) {
            if (!bus.devices[d].plugged) {
                continue;
            }
            for (std::size_t i = 0; i < bus.devices[d].spec.interfaces.size(); ++i) {
                set->members.push_back({static_cast<int>(d + 1), static_cast<int>(i)});
            }
        }
    }
    bus.infoSets.insert(set);
    return set;
}

int setupDiEnumDeviceInterfaces(DevInfo set, void* deviceInfoData, const Guid* classGuid,
                                Dword memberIndex, DeviceInterfaceData* interfaceData) {
    (void)deviceInfoData;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::DevInfoSet* s = ossim::infoSet(lock, set);
    if (s == nullptr) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    // cbSize must match exactly before the fault or the index is looked at.
    if (interfaceData == nullptr || interfaceData->cbSize != sizeof(DeviceInterfaceData)) {
        setLastError(ossim::errorInvalidUserBuffer);
        return 0;
    }
    if (ossim::takeFault("setupDiEnumDeviceInterfaces")) {
        setLastError(errorNotEnoughMemory);
        return 0;
    }
    // errorNoMoreItems past the last member is how an enumeration loop learns it is done; a wrong
    // or null class GUID ends it at index 0.
    if (classGuid == nullptr || !ossim::sameGuid(*classGuid, ossim::hidClassGuid()) ||
        memberIndex >= s->members.size()) {
        setLastError(ossim::errorNoMoreItems);
        return 0;
    }
    interfaceData->interfaceClassGuid = *classGuid;
    interfaceData->flags = 1; // SPINT_ACTIVE
    // Stores the member's position plus one, so zero marks data never filled in; the detail call
    // reads member reserved - 1, e.g. memberIndex 0 is stored as 1.
    interfaceData->reserved = memberIndex + 1;
    return 1;
}

int setupDiGetDeviceInterfaceDetailA(DevInfo set, DeviceInterfaceData* interfaceData,
                                     DeviceInterfaceDetailDataA* detail, Dword detailSize,
                                     Dword* requiredSize, void* deviceInfoData) {
    (void)deviceInfoData;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::DevInfoSet* s = ossim::infoSet(lock, set);
    if (s == nullptr) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    if (interfaceData == nullptr || interfaceData->reserved == 0 ||
        interfaceData->reserved > s->members.size()) {
        setLastError(errorInvalidParameter);
        return 0;
    }
    if (ossim::takeFault("setupDiGetDeviceInterfaceDetailA")) {
        setLastError(errorNotEnoughMemory);
        return 0;
    }
    const auto& member = s->members[interfaceData->reserved - 1];
    const std::string path = ossim::hidPath(member.device, member.interfaceIndex);
    // The fixed header up to devicePath, plus the path and its terminator.
    const Dword needed =
        static_cast<Dword>(offsetof(DeviceInterfaceDetailDataA, devicePath) + path.size() + 1);
    // requiredSize is written before the buffer check, so a first call with a null detail learns
    // the size and fails with errorInsufficientBuffer.
    if (requiredSize != nullptr) {
        *requiredSize = needed;
    }
    if (detail == nullptr || detailSize < needed) {
        setLastError(ossim::errorInsufficientBuffer);
        return 0;
    }
    // cbSize is checked only once the buffer is known to be big enough.
    if (detail->cbSize != deviceInterfaceDetailSize()) {
        setLastError(ossim::errorInvalidUserBuffer);
        return 0;
    }
    std::memcpy(detail->devicePath, path.c_str(), path.size() + 1);
    return 1;
}

int setupDiDestroyDeviceInfoList(DevInfo set) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::DevInfoSet* s = ossim::infoSet(lock, set);
    if (s == nullptr) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    // Unregistered before deletion, so later calls with this pointer fail with errorInvalidHandle.
    ossim::hidBus(lock).infoSets.erase(s);
    delete s;
    return 1;
}

Handle createFileA(const char* fileName, Dword access, Dword shareMode, const void* security,
                   Dword creation, Dword flags, Handle templateFile) {
    (void)access;
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::HidDevice device = 0;
    int index = 0;
    ossim::HidDeviceRec* rec = nullptr;
    // Only a path that round-trips through hidPath names a device; anything else leaves rec null.
    if (fileName != nullptr && ossim::parseHidPath(fileName, device, index)) {
        rec = ossim::hidDevice(lock, device);
    }
    const ossim::HidInterfaceSpec* spec =
        rec != nullptr ? ossim::interfaceOf(*rec, index) : nullptr;
    // An unknown device, an interface out of range, an unplugged device, or any creation mode
    // other than openExisting all fail as a missing file.
    if (spec == nullptr || !rec->plugged || creation != openExisting) {
        setLastError(ossim::errorFileNotFound);
        return invalidHandle();
    }
    // An interface marked openDenied refuses before the forced fault is taken, so the fault stays
    // queued.
    if (spec->openDenied || ossim::takeFault("createFileA")) {
        setLastError(errorAccessDenied);
        return invalidHandle();
    }
    auto file = std::make_shared<ossim::HidFile>();
    file->device = device;
    file->interfaceIndex = index;
    // The open's generation and time fix which plug-in the handle belongs to and which reports it
    // may see.
    file->generation = rec->generation;
    file->openedAt = world.now();
    file->label = ossim::hidLabel(lock, device, index);
    // Registered so openHidHandles counts it until HidFile::closed removes it.
    ossim::hidBus(lock).files.insert(file.get());
    ossim::recordHid(lock, "open " + file->label);
    setLastError(errorSuccess);
    return ossim::addHandle(lock, file);
}

int readFile(Handle file, void* buffer, Dword toRead, Dword* read, void* overlapped) {
    (void)overlapped;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    ossim::ThreadRec& me = world.self(lock);
    // Zeroed first so every failure path reports no bytes read.
    if (read != nullptr) {
        *read = 0;
    }
    // The read keeps the file alive: closing its handle does not end it.
    auto f = ossim::lookupAs<ossim::HidFile>(lock, file);
    if (!f) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    ossim::HidDeviceRec* rec = ossim::liveDevice(lock, *f);
    if (rec == nullptr) {
        // liveDevice has already set the last error; only the log line is added.
        ossim::recordHid(lock, "read failed " + f->label + " error 1167");
        return 0;
    }
    const ossim::HidInterfaceSpec* spec = ossim::interfaceOf(*rec, f->interfaceIndex);
    // An interface without input reports, such as the pendant's feature interface, cannot be read
    // at all.
    if (spec->inputReportLength == 0) {
        setLastError(ossim::errorInvalidFunction);
        return 0;
    }
    // The buffer must hold a whole report of the interface's input length.
    if (buffer == nullptr || toRead < spec->inputReportLength) {
        setLastError(ossim::errorInvalidUserBuffer);
        return 0;
    }
    // Lives on this stack frame and is reachable by thread id only while the read is in progress;
    // it is erased from pendingReads on every path out of the loop.
    ossim::PendingRead pending;
    ossim::HidBus& bus = ossim::hidBus(lock);
    bus.pendingReads[me.id] = &pending;
    const std::string call = "ReadFile(" + f->describe() + ")";
    Dword error = errorSuccess;
    const ossim::InputReport* report = nullptr;
    for (;;) {
        // Cancellation wins over an unplug and over a report due at the same moment.
        if (pending.cancelled) {
            error = errorOperationAborted;
            break;
        }
        rec = ossim::liveDevice(lock, *f);
        if (rec == nullptr) {
            error = errorDeviceNotConnected;
            break;
        }
        // rec is fetched again on each pass, since devices can grow while the thread is blocked.
        report = ossim::nextReport(*rec, *f, world.now());
        if (report != nullptr) {
            break;
        }
        // A report added meanwhile may fall due before the deadline taken here: the wait ends
        // then, to take the new deadline.
        const std::uint64_t added = rec->reportsAdded;
        // Waits with the next queued report's time as the deadline, or never when none is queued.
        // The predicate looks the device up by id and ends the wait on cancellation, unplug,
        // re-plug, a new report or a due report. Example: while waiting for a report at 100, a
        // report sent for 50 changes reportsAdded, so the next pass waits until 50.
        world.block(lock, call.c_str(), ossim::nextReportTime(*rec, *f), [&] {
            ossim::HidDeviceRec* r = ossim::hidDevice(lock, f->device);
            return pending.cancelled || r == nullptr || !r->plugged ||
                   r->generation != f->generation || r->reportsAdded != added ||
                   ossim::nextReport(*r, *f, world.now()) != nullptr;
        });
    }
    bus.pendingReads.erase(me.id);
    if (report == nullptr) {
        ossim::recordHid(lock, "read failed " + f->label + " error " + std::to_string(error));
        setLastError(error);
        return 0;
    }
    // The position moves only on success, so a failed or cancelled read loses no report.
    f->readAny = true;
    f->lastTime = report->time;
    f->lastSequence = report->sequence;
    // toRead is at least the interface's input length, so bytes are cut only from a report longer
    // than that; the log shows just the bytes copied.
    const std::size_t size = std::min<std::size_t>(report->bytes.size(), toRead);
    std::memcpy(buffer, report->bytes.data(), size);
    if (read != nullptr) {
        *read = static_cast<Dword>(size);
    }
    ossim::recordHid(lock, "input " + f->label + " " + ossim::hexBytes(report->bytes.data(), size));
    return 1;
}

int cancelSynchronousIo(Handle thread) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    const ThreadId id = ossim::threadIdOfHandle(lock, thread);
    if (id == 0) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    auto& pending = ossim::hidBus(lock).pendingReads;
    auto it = pending.find(id);
    // Only a thread now inside readFile's wait is registered; any other thread gives
    // errorNotFound.
    if (it == pending.end()) {
        setLastError(errorNotFound);
        return 0;
    }
    it->second->cancelled = true;
    // Setting the flag alone does not end the wait; world.changed follows so the blocked read
    // checks its predicate again.
    world.changed(lock);
    return 1;
}

int hidDGetAttributes(Handle device, HiddAttributes* attributes) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::HidDeviceRec* rec =
        ossim::deviceForQuery(lock, device, attributes != nullptr, "hidDGetAttributes",
                              ossim::errorInvalidFunction, nullptr);
    if (rec == nullptr) {
        return 0;
    }
    attributes->vendorId = rec->spec.vendorId;
    attributes->productId = rec->spec.productId;
    // Vendor and product come from the device spec; the version is the same for every device.
    attributes->versionNumber = 0x0100;
    return 1;
}

int hidDGetPreparsedData(Handle device, PreparsedData* data) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    int interfaceIndex = 0;
    ossim::HidDeviceRec* rec =
        ossim::deviceForQuery(lock, device, data != nullptr, "hidDGetPreparsedData",
                              errorNotEnoughMemory, &interfaceIndex);
    if (rec == nullptr) {
        return 0;
    }
    const ossim::HidInterfaceSpec* spec = ossim::interfaceOf(*rec, interfaceIndex);
    // Copies the interface's report lengths at this moment; livePreparsedData counts the record
    // until hidDFreePreparsedData deletes it.
    auto* p = new ossim::PreparsedRec{spec->inputReportLength, spec->featureReportLength};
    ossim::hidBus(lock).preparsed.insert(p);
    *data = p;
    return 1;
}

int hidDFreePreparsedData(PreparsedData data) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto& all = ossim::hidBus(lock).preparsed;
    auto it = all.find(static_cast<ossim::PreparsedRec*>(data));
    // An unknown or already freed pointer returns 0 without setting the last error.
    if (it == all.end()) {
        return 0;
    }
    delete *it;
    all.erase(it);
    return 1;
}

long hidPGetCaps(PreparsedData data, HidpCaps* caps) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto& all = ossim::hidBus(lock).preparsed;
    auto it = all.find(static_cast<ossim::PreparsedRec*>(data));
    // An unknown record, a null caps and a forced failure all return the same status; by
    // short-circuit, the fault is taken only when the first two checks pass.
    if (it == all.end() || caps == nullptr || ossim::takeFault("hidPGetCaps")) {
        return ossim::hidpStatusInvalidPreparsedData;
    }
    *caps = HidpCaps{};
    caps->usagePage = 0xFF00;
    caps->usage = 1;
    caps->inputReportByteLength = (*it)->inputReportLength;
    caps->featureReportByteLength = (*it)->featureReportLength;
    return hidpStatusSuccess;
}

int hidDSetFeature(Handle device, void* report, Dword length) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto f = ossim::lookupAs<ossim::HidFile>(lock, device);
    if (!f) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(report);
    ossim::HidDeviceRec* rec = ossim::liveDevice(lock, *f);
    Dword error = errorDeviceNotConnected;
    if (rec != nullptr) {
        const ossim::HidInterfaceSpec* spec = ossim::interfaceOf(*rec, f->interfaceIndex);
        // The class driver takes only whole reports of the interface's feature length.
        if (bytes == nullptr || spec->featureReportLength == 0 ||
            length != spec->featureReportLength) {
            // Lengths must match exactly: on the pendant's 8-byte feature interface, 7 or 9 bytes
            // are refused, and so is any write to an interface with no feature reports.
            error = errorInvalidParameter;
        } else if (ossim::takeFault("hidDSetFeature")) {
            // The forced failure is taken only once the report is valid.
            error = ossim::errorInvalidFunction;
        } else {
            // Kept with its virtual time and interface, for featureReports to return in send
            // order.
            rec->features.push_back(
                {world.now(), f->interfaceIndex, std::vector<std::uint8_t>(bytes, bytes + length)});
            ossim::recordHid(lock, "feature " + f->label + " " + ossim::hexBytes(bytes, length));
            return 1;
        }
    }
    // Every failure past the handle lookup is logged; an unplugged device keeps the default
    // errorDeviceNotConnected.
    ossim::recordHid(lock, "feature failed " + f->label + " error " + std::to_string(error));
    setLastError(error);
    return 0;
}

} // namespace os
