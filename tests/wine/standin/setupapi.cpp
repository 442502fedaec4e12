// setupapi.dll of the stand-in receiver: the HID interface class enumerates the stand-in's
// present pipes; every other class, and every set not made here, goes to Wine's own
// setupapi.dll, kept beside this one as setupapiwine.dll.
#include "os/hid.h"
#include "tests/wine/standin/windows_side.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every call that is not for a set made here is answered by this DLL's exports, looked up by name.
constexpr const char* wineSetupapi = "setupapiwine.dll";
constexpr os::Guid hidGuid = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr DWORD spintActive = 1;
// The size of SP_DEVICE_INTERFACE_DETAIL_DATA_A's fixed part on 32-bit Windows.
constexpr DWORD detailFixedSize = 5;

// A snapshot of the present stand-in devices, taken when the set is made.
struct DeviceSet {
    // Fixed when SetupDiGetClassDevsA runs, so pipes plugged or unplugged later leave an existing
    // set unchanged. Member indexes refer to this vector.
    std::vector<std::string> paths;
};

// Each DeviceSet handed out is registered here, so every call can tell its own sets from Wine's
// handles by membership alone.
standin::OwnObjects& deviceSets() {
    static standin::OwnObjects objects;
    return objects;
}

// A null GUID never matches, so a null class is forwarded.
bool sameGuid(const os::Guid* a, const os::Guid& b) {
    return a != nullptr && std::memcmp(a, &b, sizeof b) == 0;
}

template <typename Fn> Fn wine(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(standin::wineExport(wineSetupapi, name)));
}

} // namespace

extern "C" {

os::DevInfo __stdcall SetupDiGetClassDevsA(const os::Guid* classGuid, const char* enumerator,
                                           HWND parent, DWORD flags) {
    // Only a device-interface query for the HID class with no enumerator string is answered here.
    // Any other GUID, a class query without digcfDeviceInterface, or an enumerator goes to Wine.
    // INVALID_HANDLE_VALUE is returned when Wine's export is not found.
    if (!sameGuid(classGuid, hidGuid) || (flags & os::digcfDeviceInterface) == 0 ||
        enumerator != nullptr) {
        auto real = wine<os::DevInfo(__stdcall*)(const os::Guid*, const char*, HWND, DWORD)>(
            "SetupDiGetClassDevsA");
        return real != nullptr ? real(classGuid, enumerator, parent, flags) : INVALID_HANDLE_VALUE;
    }
    // The heap object's address is the handle. It lives until SetupDiDestroyDeviceInfoList removes
    // and deletes it.
    auto* set = new DeviceSet{standin::presentDevicePaths()};
    deviceSets().add(set);
    return set;
}

BOOL __stdcall SetupDiEnumDeviceInterfaces(os::DevInfo set, void* deviceInfoData,
                                           const os::Guid* classGuid, DWORD memberIndex,
                                           os::DeviceInterfaceData* interfaceData) {
    if (!deviceSets().contains(set)) {
        auto real = wine<BOOL(__stdcall*)(os::DevInfo, void*, const os::Guid*, DWORD,
                                          os::DeviceInterfaceData*)>("SetupDiEnumDeviceInterfaces");
        return real != nullptr ? real(set, deviceInfoData, classGuid, memberIndex, interfaceData)
                               : FALSE;
    }
    // cbSize must equal the structure's size exactly, so the test's cbSize of 4 is refused with
    // ERROR_INVALID_USER_BUFFER.
    if (interfaceData == nullptr || interfaceData->cbSize != sizeof(os::DeviceInterfaceData)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    const auto& paths = static_cast<DeviceSet*>(set)->paths;
    // Past the last path, or when asked for another class, the call fails with
    // ERROR_NO_MORE_ITEMS, which ends the caller's loop.
    if (!sameGuid(classGuid, hidGuid) || memberIndex >= paths.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // The one-based index stored in reserved below is what the detail call checks, so a zeroed
    // structure with reserved 0 names no member.
    interfaceData->interfaceClassGuid = hidGuid;
    interfaceData->flags = spintActive;
    // Which member this is, for the detail call.
    interfaceData->reserved = memberIndex + 1;
    return TRUE;
}

BOOL __stdcall SetupDiGetDeviceInterfaceDetailA(os::DevInfo set,
                                                os::DeviceInterfaceData* interfaceData,
                                                os::DeviceInterfaceDetailDataA* detail,
                                                DWORD detailSize, DWORD* requiredSize,
                                                void* deviceInfoData) {
    if (!deviceSets().contains(set)) {
        auto real = wine<BOOL(__stdcall*)(os::DevInfo, os::DeviceInterfaceData*,
                                          os::DeviceInterfaceDetailDataA*, DWORD, DWORD*, void*)>(
            "SetupDiGetDeviceInterfaceDetailA");
        return real != nullptr
                   ? real(set, interfaceData, detail, detailSize, requiredSize, deviceInfoData)
                   : FALSE;
    }
    const auto& paths = static_cast<DeviceSet*>(set)->paths;
    // reserved must come from the enumeration: member 0 stores 1 and selects paths[0]. A value of
    // 0, or one above paths.size(), is refused.
    if (interfaceData == nullptr || interfaceData->reserved == 0 ||
        interfaceData->reserved > paths.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string& path = paths[interfaceData->reserved - 1];
    // The fixed part up to devicePath, plus the path, plus its terminator. With devicePath at
    // offset 4 and a 40-character path, needed is 45.
    DWORD needed =
        static_cast<DWORD>(offsetof(os::DeviceInterfaceDetailDataA, devicePath) + path.size() + 1);
    // Reported before any buffer check, so a first call with no buffer learns how much to
    // allocate.
    if (requiredSize != nullptr) {
        *requiredSize = needed;
    }
    if (detail == nullptr || detailSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Checked only after the null and size tests, so a size query with a null detail never reads
    // through it.
    if (detail->cbSize != detailFixedSize) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // The path runs on past the structure's end, into the caller's buffer.
    char* into =
        reinterpret_cast<char*>(detail) + offsetof(os::DeviceInterfaceDetailDataA, devicePath);
    // The copy includes the terminator, which needed already counted.
    std::memcpy(into, path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL __stdcall SetupDiDestroyDeviceInfoList(os::DevInfo set) {
    // Only sets registered here are deleted. Any other handle is passed to Wine's function.
    if (deviceSets().remove(set)) {
        delete static_cast<DeviceSet*>(set);
        return TRUE;
    }
    auto real = wine<BOOL(__stdcall*)(os::DevInfo)>("SetupDiDestroyDeviceInfoList");
    return real != nullptr ? real(set) : FALSE;
}

} // extern "C"
