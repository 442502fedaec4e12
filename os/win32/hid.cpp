// The pendant receiver's calls: forwards to hid.dll, setupapi.dll and kernel32.
#include "os/hid.h"

#include "os/win32/win32.h"

// MinGW's hid.dll header declares its functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

namespace os {

using oswin::handle;

// These checks hold the port's own structs to the Win32 layouts, so the casts below can hand the
// caller's memory straight to the system. If either side's layout changes, the build stops instead
// of data being misread. For the detail struct only the path's offset is checked, since that is
// where the system writes the path.
static_assert(sizeof(Guid) == sizeof(GUID));
static_assert(sizeof(DeviceInterfaceData) == sizeof(SP_DEVICE_INTERFACE_DATA));
static_assert(offsetof(DeviceInterfaceDetailDataA, devicePath) ==
              offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath));
static_assert(sizeof(HiddAttributes) == sizeof(HIDD_ATTRIBUTES));
static_assert(sizeof(HidpCaps) == sizeof(HIDP_CAPS));

// Size of SetupAPI's detail struct as this build lays it out, which the port's callers cannot
// compute without the platform header.
Dword deviceInterfaceDetailSize() {
    return sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
}

void hidDGetHidGuid(Guid* guid) {
    HidD_GetHidGuid(reinterpret_cast<GUID*>(guid));
}

int hidDGetAttributes(Handle device, HiddAttributes* attributes) {
    return HidD_GetAttributes(handle(device), reinterpret_cast<PHIDD_ATTRIBUTES>(attributes));
}

// The system allocates the preparsed data and stores its pointer through `data`; that value must
// go back through hidDFreePreparsedData.
int hidDGetPreparsedData(Handle device, PreparsedData* data) {
    return HidD_GetPreparsedData(handle(device), reinterpret_cast<PHIDP_PREPARSED_DATA*>(data));
}

int hidDFreePreparsedData(PreparsedData data) {
    return HidD_FreePreparsedData(static_cast<PHIDP_PREPARSED_DATA>(data));
}

// Gives an NTSTATUS-style code, not a BOOL, hence long.
long hidPGetCaps(PreparsedData data, HidpCaps* caps) {
    return HidP_GetCaps(static_cast<PHIDP_PREPARSED_DATA>(data),
                        reinterpret_cast<PHIDP_CAPS>(caps));
}

int hidDSetFeature(Handle device, void* report, Dword length) {
    return HidD_SetFeature(handle(device), report, length);
}

// The returned set stays valid until setupDiDestroyDeviceInfoList releases it.
DevInfo setupDiGetClassDevsA(const Guid* classGuid, const char* enumerator, Hwnd parent,
                             Dword flags) {
    return SetupDiGetClassDevsA(reinterpret_cast<const GUID*>(classGuid), enumerator,
                                oswin::hwnd(parent), flags);
}

// memberIndex counts up from 0; past the last interface the call fails (ERROR_NO_MORE_ITEMS).
int setupDiEnumDeviceInterfaces(DevInfo set, void* deviceInfoData, const Guid* classGuid,
                                Dword memberIndex, DeviceInterfaceData* interfaceData) {
    return SetupDiEnumDeviceInterfaces(set, static_cast<PSP_DEVINFO_DATA>(deviceInfoData),
                                       reinterpret_cast<const GUID*>(classGuid), memberIndex,
                                       reinterpret_cast<PSP_DEVICE_INTERFACE_DATA>(interfaceData));
}

// Typically called first with a null detail to learn requiredSize, then again with a buffer of
// that size.
int setupDiGetDeviceInterfaceDetailA(DevInfo set, DeviceInterfaceData* interfaceData,
                                     DeviceInterfaceDetailDataA* detail, Dword detailSize,
                                     Dword* requiredSize, void* deviceInfoData) {
    return SetupDiGetDeviceInterfaceDetailA(
        set, reinterpret_cast<PSP_DEVICE_INTERFACE_DATA>(interfaceData),
        reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(detail), detailSize,
        reinterpret_cast<PDWORD>(requiredSize), static_cast<PSP_DEVINFO_DATA>(deviceInfoData));
}

int setupDiDestroyDeviceInfoList(DevInfo set) {
    return SetupDiDestroyDeviceInfoList(set);
}

// On failure CreateFileA gives INVALID_HANDLE_VALUE, the same value invalidHandle() builds.
Handle createFileA(const char* fileName, Dword access, Dword shareMode, const void* security,
                   Dword creation, Dword flags, Handle templateFile) {
    return handle(CreateFileA(fileName, access, shareMode,
                              static_cast<LPSECURITY_ATTRIBUTES>(const_cast<void*>(security)),
                              creation, flags, handle(templateFile)));
}

// A null overlapped makes the read synchronous, so it blocks the calling thread until data arrives
// or cancelSynchronousIo ends it from another thread.
int readFile(Handle file, void* buffer, Dword toRead, Dword* read, void* overlapped) {
    return ReadFile(handle(file), buffer, toRead, reinterpret_cast<LPDWORD>(read),
                    static_cast<LPOVERLAPPED>(overlapped));
}

int cancelSynchronousIo(Handle thread) {
    return CancelSynchronousIo(handle(thread));
}

} // namespace os
