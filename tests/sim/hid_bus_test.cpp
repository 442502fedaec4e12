// The simulated HID bus as the port shows it: interfaces enumerated in the HID class, opened by
// path, read at the virtual times their reports fall due, ended by an unplug or a cancel, and
// feature reports recorded.
#include "os/hid.h"
#include "os/kernel.h"
#include "os/sim/hid_bus.h"
#include "os/sim/sim.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using contract::joinTask;
using contract::startTask;
using contract::Task;

// The device paths of every interface the HID class lists now.
std::vector<std::string> enumeratePaths() {
    // Walks the HID class set by index until setupDiEnumDeviceInterfaces returns 0, copying each
    // interface's path; the set is destroyed before returning, so liveDeviceInfoSets drops back
    // afterwards.
    os::Guid guid{};
    os::hidDGetHidGuid(&guid);
    os::DevInfo set = os::setupDiGetClassDevsA(&guid, nullptr, nullptr,
                                               os::digcfPresent | os::digcfDeviceInterface);
    std::vector<std::string> paths;
    // The detail record ends in a variable-length path, so it is built in a raw 8-aligned buffer
    // whose full size is passed to the call.
    alignas(8) char buffer[1024];
    auto* detail = reinterpret_cast<os::DeviceInterfaceDetailDataA*>(buffer);
    for (os::Dword i = 0;; ++i) {
        os::DeviceInterfaceData data{};
        data.cbSize = sizeof data;
        if (os::setupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data) == 0) {
            EXPECT_EQ(os::getLastError(), 259u); // ERROR_NO_MORE_ITEMS
            break;
        }
        // cbSize must hold the record's fixed header size, not the buffer size;
        // SetUpCallsFailAsTheApiDoes shows a wrong cbSize makes the call fail.
        detail->cbSize = os::deviceInterfaceDetailSize();
        EXPECT_EQ(os::setupDiGetDeviceInterfaceDetailA(set, &data, detail, sizeof buffer, nullptr,
                                                       nullptr),
                  1);
        paths.emplace_back(detail->devicePath);
    }
    EXPECT_EQ(os::setupDiDestroyDeviceInfoList(set), 1);
    return paths;
}

// Opens for reading with read and write sharing; on failure it returns invalidHandle and the last
// error tells why.
os::Handle open(const std::string& path) {
    return os::createFileA(path.c_str(), os::genericRead, os::fileShareRead | os::fileShareWrite,
                           nullptr, os::openExisting, 0, nullptr);
}

// Outcome of one blocking read: the return value, the error when it failed, the virtual time it
// returned and the bytes reported as read.
struct Read {
    int ok = 0;
    os::Dword error = 0;
    std::uint64_t at = 0;
    std::vector<std::uint8_t> bytes;
};

Read readReport(os::Handle file) {
    // The buffer starts as report id 4 followed by zeros, and only count bytes are copied out, so
    // a short report yields a short bytes vector.
    std::uint8_t buffer[6] = {4, 0, 0, 0, 0, 0};
    os::Dword count = 0;
    Read r;
    r.ok = os::readFile(file, buffer, sizeof buffer, &count, nullptr);
    r.error = r.ok ? 0 : os::getLastError();
    // Taken after readFile returns, so it is the virtual time the report fell due or the read
    // ended, not when the read began.
    r.at = ossim::now();
    r.bytes.assign(buffer, buffer + count);
    return r;
}

// The bus's lines of the log since `mark`, as (time, text).
std::vector<std::pair<std::uint64_t, std::string>> hidLog(std::size_t mark = 0) {
    // Keeps only HID events, so memory or message-box events in the shared log do not disturb the
    // expected lists; mark is an index as eventCount returns it.
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    for (const ossim::Event& e : ossim::eventsSince(mark)) {
        if (e.kind == ossim::EventKind::hid) {
            lines.emplace_back(e.time, e.text);
        }
    }
    return lines;
}

using Log = std::vector<std::pair<std::uint64_t, std::string>>;

TEST(HidBus, ListsEveryInterfaceOfPluggedDevicesInOrder) {
    // A one-interface device added before the receiver, whose two interfaces bring the total to
    // three.
    ossim::HidDeviceSpec mouse{0x046D, 0xC077, {{4, 0, false}}, "mouse", true};
    ossim::HidDevice m = ossim::addHidDevice(mouse);
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    EXPECT_EQ(enumeratePaths().size(), 3u);
    // After the unplug only the receiver's two interfaces remain, and the unplug is the first HID
    // log line.
    ossim::unplugHidDevice(m);
    std::vector<std::string> paths = enumeratePaths();
    ASSERT_EQ(paths.size(), 2u);

    // Each path opens its own interface, with the device's ids and the interface's lengths.
    for (int i = 0; i < 2; ++i) {
        os::Handle h = open(paths[static_cast<std::size_t>(i)]);
        ASSERT_NE(h, os::invalidHandle());
        os::HiddAttributes attributes{};
        attributes.size = sizeof attributes;
        EXPECT_EQ(os::hidDGetAttributes(h, &attributes), 1);
        EXPECT_EQ(attributes.vendorId, 0x10CE);
        EXPECT_EQ(attributes.productId, 0xEB6F);
        os::PreparsedData data = nullptr;
        ASSERT_EQ(os::hidDGetPreparsedData(h, &data), 1);
        os::HidpCaps caps{};
        EXPECT_EQ(os::hidPGetCaps(data, &caps), os::hidpStatusSuccess);
        // Interface 0 has 6-byte input reports and interface 1 has 8-byte feature reports, so the
        // enumeration follows the device's interface order.
        EXPECT_EQ(caps.inputReportByteLength, i == 0 ? 6 : 0);
        EXPECT_EQ(caps.featureReportByteLength, i == 0 ? 0 : 8);
        // Exactly one preparsed-data block is live within each pass, so the free below releases it
        // before the next get.
        EXPECT_EQ(ossim::livePreparsedData(), 1);
        EXPECT_EQ(os::hidDFreePreparsedData(data), 1);
        EXPECT_EQ(os::closeHandle(h), 1);
    }
    EXPECT_EQ(ossim::liveDeviceInfoSets(), 0);
    EXPECT_EQ(ossim::livePreparsedData(), 0);
    // Every line is at time 0 because nothing here sleeps; the number after the slash is the
    // interface index.
    EXPECT_EQ(hidLog(), (Log{{0, "unplugged mouse"},
                             {0, "open 10CE:EB6F/0"},
                             {0, "close 10CE:EB6F/0"},
                             {0, "open 10CE:EB6F/1"},
                             {0, "close 10CE:EB6F/1"}}));
    // Each open was matched by a close, so the receiver holds no handles.
    EXPECT_EQ(ossim::openHidHandles(r), 0);
}

TEST(HidBus, SetUpCallsFailAsTheApiDoes) {
    ossim::addHidDevice(ossim::pendantReceiver());
    os::Guid guid{};
    os::hidDGetHidGuid(&guid);
    // One forced fault makes only the next call return invalidHandle; the call after it works
    // normally.
    ossim::failCalls("setupDiGetClassDevsA", 1);
    EXPECT_EQ(os::setupDiGetClassDevsA(&guid, nullptr, nullptr, 0x12), os::invalidHandle());

    os::DevInfo set = os::setupDiGetClassDevsA(&guid, nullptr, nullptr, 0x12);
    os::DeviceInterfaceData data{};
    data.cbSize = sizeof data;
    ASSERT_EQ(os::setupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data), 1);
    // The detail wants its fixed size in cbSize and room for the whole path.
    alignas(8) char buffer[1024];
    auto* detail = reinterpret_cast<os::DeviceInterfaceDetailDataA*>(buffer);
    detail->cbSize = os::deviceInterfaceDetailSize();
    os::Dword required = 0;
    // An 8-byte buffer is too small: the call fails and sets an error, yet still reports the
    // needed size in required.
    EXPECT_EQ(os::setupDiGetDeviceInterfaceDetailA(set, &data, detail, 8, &required, nullptr), 0);
    EXPECT_EQ(os::getLastError(), 122u);
    // A cbSize of 1 is refused even though the buffer is now large enough.
    detail->cbSize = 1;
    EXPECT_EQ(os::setupDiGetDeviceInterfaceDetailA(set, &data, detail, required, nullptr, nullptr),
              0);
    detail->cbSize = os::deviceInterfaceDetailSize();
    EXPECT_EQ(os::setupDiGetDeviceInterfaceDetailA(set, &data, detail, required, nullptr, nullptr),
              1);
    // The needed size is the path, its terminator and 4 bytes of header: a path of 40 characters
    // needs 45 bytes.
    EXPECT_EQ(std::strlen(detail->devicePath) + 1 + 4, required);
    os::setupDiDestroyDeviceInfoList(set);

    // A path of no device, an unplugged device, and a denied interface.
    EXPECT_EQ(open("\\\\?\\hid#nothing"), os::invalidHandle());
    EXPECT_EQ(os::getLastError(), 2u);
    // A second receiver whose interface 0 refuses opens; added after the first, its interfaces are
    // paths 2 and 3.
    ossim::HidDeviceSpec held = ossim::pendantReceiver();
    held.interfaces[0].openDenied = true;
    ossim::HidDevice other = ossim::addHidDevice(held);
    std::vector<std::string> paths = enumeratePaths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(open(paths[2]), os::invalidHandle());
    EXPECT_EQ(os::getLastError(), os::errorAccessDenied);
    ossim::unplugHidDevice(other);
    // paths[3] was valid when listed, but its device is now unplugged, so the open fails with the
    // same error as a path that never existed.
    EXPECT_EQ(open(paths[3]), os::invalidHandle());
    EXPECT_EQ(os::getLastError(), 2u);
}

TEST(HidBus, ReportsArriveAtTheirTimesInOrderForHandlesOpenThen) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    // A report sent before any handle is open is not delivered to it; the sleep moves virtual time
    // to 5 before the open.
    ossim::sendInputReport(r, {4, 0, 9, 0, 0, 0}, 0); // before the open: not seen
    os::sleep(5);
    os::Handle h = open(enumeratePaths()[0]);
    // Reports are delivered by due time, not by send order: the one due at 250 is sent first but
    // read last.
    ossim::sendInputReport(r, {4, 0, 2, 0, 0, 0}, 250);
    ossim::sendInputReport(r, {4, 0, 7, 0, 0, 0}, 100);
    ossim::sendInputReport(r, {4, 0, 0, 0, 0, 0}, 100); // same instant: in the order sent
    // Each blocking read advances virtual time to its report's due time: 7 at 100, then 0 at 100
    // in send order, then 2 at 250.
    const Read reads[] = {readReport(h), readReport(h), readReport(h)};
    EXPECT_EQ(reads[0].at, 100u);
    EXPECT_EQ(reads[0].bytes, (std::vector<std::uint8_t>{4, 0, 7, 0, 0, 0}));
    EXPECT_EQ(reads[1].at, 100u);
    EXPECT_EQ(reads[1].bytes[2], 0);
    EXPECT_EQ(reads[2].at, 250u);
    EXPECT_EQ(reads[2].bytes[2], 2);
    // A short report fills what it has; the rest of the buffer keeps its preset bytes.
    ossim::sendInputReport(r, {4, 0, 3}, 300);
    Read shortRead = readReport(h);
    EXPECT_EQ(shortRead.ok, 1);
    EXPECT_EQ(shortRead.bytes, (std::vector<std::uint8_t>{4, 0, 3}));
    os::closeHandle(h);
}

TEST(HidBus, ReadWaitingBeforeTheReportIsSentGetsItAtItsTime) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    os::Handle h = open(enumeratePaths()[0]);
    Read result;
    Task reader{[&]() -> os::Dword {
        result = readReport(h);
        return 0;
    }};
    // The reader blocks in readFile on its own task while the main task sleeps to 10 and then
    // sends a report due at 100, which the waiting read receives at 100.
    os::Handle thread = startTask(reader);
    os::sleep(10); // the read waits, with no report due
    ossim::sendInputReport(r, {4, 0, 7, 0, 0, 0}, 100);
    joinTask(thread);
    EXPECT_EQ(result.ok, 1);
    EXPECT_EQ(result.at, 100u);
    os::closeHandle(h);
}

TEST(HidBus, PendingReadEndsByUnplugOrCancelNotByClose) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    const std::string path = enumeratePaths()[0];
    os::Handle h = open(path);
    Read result;
    Task reader{[&]() -> os::Dword {
        result = readReport(h);
        return 0;
    }};
    os::Handle thread = startTask(reader);
    // Virtual time is 40 when the handle closes and 100 when the cancel runs.
    os::sleep(40);
    // Closing the handle leaves the read waiting; the unplug ends it.
    EXPECT_EQ(os::closeHandle(h), 1);
    os::sleep(60);
    // The cancel returns 1 because the thread still has a read pending; the aborted read returns
    // at the cancel's time, 100.
    EXPECT_EQ(os::cancelSynchronousIo(thread) == 1, true); // still pending: the cancel takes it
    joinTask(thread);
    EXPECT_EQ(result.ok, 0);
    EXPECT_EQ(result.error, os::errorOperationAborted);
    EXPECT_EQ(result.at, 100u);

    // Reopens at 100 and runs the same reader task again, overwriting result; the unplug at 130
    // ends this read.
    h = open(path);
    thread = startTask(reader);
    os::sleep(30);
    ossim::unplugHidDevice(r);
    joinTask(thread);
    EXPECT_EQ(result.error, os::errorDeviceNotConnected);
    EXPECT_EQ(result.at, 130u);
    // The old handle stays dead after the receiver is back; a new open reads again.
    ossim::plugHidDevice(r);
    // The stale handle fails at once with the not-connected error, logging a second read-failed
    // line at 130.
    EXPECT_EQ(readReport(h).error, os::errorDeviceNotConnected);
    os::closeHandle(h);
    h = open(path);
    // A fresh handle receives the new report when it falls due at 200.
    ossim::sendInputReport(r, {4, 0, 5, 0, 0, 0}, 200);
    EXPECT_EQ(readReport(h).at, 200u);
    os::closeHandle(h);
    // The close at 40 is logged before the read fails at 100, which shows the close did not end
    // the read; at 130 the unplug line comes before its failed read.
    EXPECT_EQ(hidLog(), (Log{{0, "open 10CE:EB6F/0"},
                             {40, "close 10CE:EB6F/0"},
                             {100, "read failed 10CE:EB6F/0 error 995"},
                             {100, "open 10CE:EB6F/0"},
                             {130, "unplugged 10CE:EB6F"},
                             {130, "read failed 10CE:EB6F/0 error 1167"},
                             {130, "plugged 10CE:EB6F"},
                             {130, "read failed 10CE:EB6F/0 error 1167"},
                             {130, "close 10CE:EB6F/0"},
                             {130, "open 10CE:EB6F/0"},
                             {200, "input 10CE:EB6F/0 04 00 05 00 00 00"},
                             {200, "close 10CE:EB6F/0"}}));
}

TEST(HidBus, CancelWithoutPendingReadFindsNothing) {
    Task idle{[]() -> os::Dword {
        os::sleep(50);
        return 0;
    }};
    // The idle task only sleeps, so it has no synchronous read to cancel and cancelSynchronousIo
    // fails with errorNotFound.
    os::Handle thread = startTask(idle);
    EXPECT_EQ(os::cancelSynchronousIo(thread), 0);
    EXPECT_EQ(os::getLastError(), os::errorNotFound);
    joinTask(thread);
}

TEST(HidBus, FeatureReportsAreRecordedWholeOnTheFeatureInterface) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    std::vector<std::string> paths = enumeratePaths();
    os::Handle input = open(paths[0]);
    os::Handle feature = open(paths[1]);
    // Exactly the 8-byte feature length of interface 1; the log prints each byte as two hex
    // digits, so 14 appears as 0E.
    std::uint8_t report[8] = {6, 0xFE, 0xFD, 14, 0x85, 0, 0, 0};
    // Virtual time is 20 for every call below, and mark leaves the earlier open lines out of the
    // log checked at the end.
    os::sleep(20);
    const std::size_t mark = ossim::eventCount();
    EXPECT_EQ(os::hidDSetFeature(feature, report, 8), 1);
    // Only a full-length report on the feature interface succeeds; the short one and the one on
    // the input interface fail and are logged, not recorded.
    EXPECT_EQ(os::hidDSetFeature(feature, report, 4), 0); // not a whole report
    EXPECT_EQ(os::hidDSetFeature(input, report, 8), 0);   // no feature report there
    // The forced fault fails a call whose handle and length are valid, logging a different error
    // code from the bad-argument cases.
    ossim::failCalls("hidDSetFeature", 1);
    EXPECT_EQ(os::hidDSetFeature(feature, report, 8), 0);
    ossim::unplugHidDevice(r);
    EXPECT_EQ(os::hidDSetFeature(feature, report, 8), 0);
    EXPECT_EQ(os::getLastError(), os::errorDeviceNotConnected);
    // Only the first successful call was recorded; all four failed calls left featureReports
    // unchanged.
    std::vector<ossim::FeatureReport> sent = ossim::featureReports(r);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].time, 20u);
    EXPECT_EQ(sent[0].interfaceIndex, 1);
    EXPECT_EQ(sent[0].bytes, std::vector<std::uint8_t>(report, report + 8));
    EXPECT_EQ(hidLog(mark), (Log{{20, "feature 10CE:EB6F/1 06 FE FD 0E 85 00 00 00"},
                                 {20, "feature failed 10CE:EB6F/1 error 87"},
                                 {20, "feature failed 10CE:EB6F/0 error 87"},
                                 {20, "feature failed 10CE:EB6F/1 error 1"},
                                 {20, "unplugged 10CE:EB6F"},
                                 {20, "feature failed 10CE:EB6F/1 error 1167"}}));
    os::closeHandle(input);
    os::closeHandle(feature);
}

} // namespace
