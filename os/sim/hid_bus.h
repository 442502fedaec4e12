// The simulated HID bus, as tests and the simulation runner drive it: receivers with their
// vendor and product ids and their interfaces (one top-level collection each, with its report
// lengths), plugged and unplugged at any virtual time, input reports delivered at given virtual
// times, and the feature reports the program sent, read back.
//
// The port's side (setupapi enumeration, createFileA, readFile, the hid.dll calls) sees every
// interface of every plugged device, in the order the devices were added. A read blocks until a
// report is due, the device is pulled out (errorDeviceNotConnected) or cancelSynchronousIo
// ends it (errorOperationAborted); a receiver that is sent nothing is a silent one. Closing a
// handle does not end a read pending on it, as on Windows. The log shows every open, close,
// report read and feature report under EventKind::hid as "open 10CE:EB6F/0",
// "input 10CE:EB6F/0 04 00 07 00 00 00", "feature 10CE:EB6F/1 06 FE FD ...", and so on.
//
// Forced failures (ossim::failCalls) by port name: "setupDiGetClassDevsA",
// "setupDiEnumDeviceInterfaces", "setupDiGetDeviceInterfaceDetailA", "createFileA",
// "hidDGetAttributes", "hidDGetPreparsedData", "hidPGetCaps", "hidDSetFeature".
#pragma once

#include "os/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ossim {

struct HidInterfaceSpec {
    std::uint16_t inputReportLength = 0;
    std::uint16_t featureReportLength = 0;
    // createFileA fails with errorAccessDenied (another program holds it exclusively).
    bool openDenied = false;
};

struct HidDeviceSpec {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<HidInterfaceSpec> interfaces;
    // How the log names the device; empty: "VVVV:PPPP" in hex.
    std::string name;
    bool plugged = true;
};

// The pendant's receiver: interface 0 takes the 6-byte input reports, interface 1 the 8-byte
// feature reports.
HidDeviceSpec pendantReceiver();

using HidDevice = int;

// Adds a device to the bus, plugged in unless spec.plugged is false.
HidDevice addHidDevice(const HidDeviceSpec& spec);
// Pulls the device out now: pending and later reads and calls on its open handles fail; those
// handles stay dead after it is plugged in again.
void unplugHidDevice(HidDevice device);
void plugHidDevice(HidDevice device);

// Delivers an input report on `interfaceIndex` at virtual time `at` (now, when that has
// passed). Every handle open on the interface at that time gets it, once, in time order.
void sendInputReport(HidDevice device, std::vector<std::uint8_t> report, std::uint64_t at,
                     int interfaceIndex = 0);

struct FeatureReport {
    std::uint64_t time = 0;
    int interfaceIndex = 0;
    std::vector<std::uint8_t> bytes;
};
// The feature reports the device accepted, in order.
std::vector<FeatureReport> featureReports(HidDevice device);

// Handles now open on the device's interfaces (closed ones do not count).
int openHidHandles(HidDevice device);
// Device information sets not destroyed and preparsed data not freed, across the bus.
int liveDeviceInfoSets();
int livePreparsedData();

// "10CE:EB6F/1": how the log names an interface.
std::string hidLabel(HidDevice device, int interfaceIndex);

} // namespace ossim
