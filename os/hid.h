// The pendant receiver's side of the platform: HID interface enumeration (setupapi shape),
// synchronous file I/O on device handles (kernel32 shape) and the HID class calls (hid.dll
// shape).
#pragma once

#include "os/types.h"

namespace os {

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

// A device information set (HDEVINFO): INVALID_HANDLE_VALUE on failure, as Windows gives it
// (callers test for null too).
using DevInfo = void*;

// SP_DEVICE_INTERFACE_DATA.
struct DeviceInterfaceData {
    Dword cbSize;
    Guid interfaceClassGuid;
    Dword flags;
    std::uintptr_t reserved;
};

// SP_DEVICE_INTERFACE_DETAIL_DATA_A: cbSize is the size of the fixed part (5 on 32-bit
// Windows, 8 on 64-bit), the path runs on past the structure's end.
struct DeviceInterfaceDetailDataA {
    Dword cbSize;
    char devicePath[1];
};
// The value cbSize must hold, as the platform expects it.
Dword deviceInterfaceDetailSize();

// HIDD_ATTRIBUTES.
struct HiddAttributes {
    Dword size;
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::uint16_t versionNumber;
};

// HIDP_CAPS.
struct HidpCaps {
    std::uint16_t usage;
    std::uint16_t usagePage;
    std::uint16_t inputReportByteLength;
    std::uint16_t outputReportByteLength;
    std::uint16_t featureReportByteLength;
    std::uint16_t reserved[17];
    std::uint16_t numberLinkCollectionNodes;
    std::uint16_t numberInputButtonCaps;
    std::uint16_t numberInputValueCaps;
    std::uint16_t numberInputDataIndices;
    std::uint16_t numberOutputButtonCaps;
    std::uint16_t numberOutputValueCaps;
    std::uint16_t numberOutputDataIndices;
    std::uint16_t numberFeatureButtonCaps;
    std::uint16_t numberFeatureValueCaps;
    std::uint16_t numberFeatureDataIndices;
};

using PreparsedData = void*;

constexpr Dword digcfPresent = 0x00000002;
constexpr Dword digcfDeviceInterface = 0x00000010;
constexpr long hidpStatusSuccess = 0x00110000;

constexpr Dword genericRead = 0x80000000;
constexpr Dword genericWrite = 0x40000000;
constexpr Dword fileShareRead = 0x00000001;
constexpr Dword fileShareWrite = 0x00000002;
constexpr Dword openExisting = 3;

// Error codes of device I/O.
constexpr Dword errorDeviceNotConnected = 1167;
constexpr Dword errorOperationAborted = 995;
constexpr Dword errorNotFound = 1168;

// hid.dll
void hidDGetHidGuid(Guid* guid);
int hidDGetAttributes(Handle device, HiddAttributes* attributes);
int hidDGetPreparsedData(Handle device, PreparsedData* data);
int hidDFreePreparsedData(PreparsedData data);
long hidPGetCaps(PreparsedData data, HidpCaps* caps);
int hidDSetFeature(Handle device, void* report, Dword length);

// setupapi.dll
DevInfo setupDiGetClassDevsA(const Guid* classGuid, const char* enumerator, Hwnd parent,
                             Dword flags);
int setupDiEnumDeviceInterfaces(DevInfo set, void* deviceInfoData, const Guid* classGuid,
                                Dword memberIndex, DeviceInterfaceData* interfaceData);
int setupDiGetDeviceInterfaceDetailA(DevInfo set, DeviceInterfaceData* interfaceData,
                                     DeviceInterfaceDetailDataA* detail, Dword detailSize,
                                     Dword* requiredSize, void* deviceInfoData);
int setupDiDestroyDeviceInfoList(DevInfo set);

// kernel32: device files. createFileA returns invalidHandle() on failure.
Handle createFileA(const char* fileName, Dword access, Dword shareMode, const void* security,
                   Dword creation, Dword flags, Handle templateFile);
// Synchronous read (no OVERLAPPED): blocks until the device delivers.
int readFile(Handle file, void* buffer, Dword toRead, Dword* read, void* overlapped);
// Ends a synchronous read that `thread` is blocked in; that read fails with
// errorOperationAborted. 0 (errorNotFound) when the thread has no pending I/O.
int cancelSynchronousIo(Handle thread);

} // namespace os
