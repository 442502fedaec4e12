// hid.dll of the stand-in receiver: the HID class calls the program makes, answered for the
// stand-in's pipes from their names; every call about anything else goes to Wine's own hid.dll,
// kept beside this one as hidwine.dll.
#include "os/hid.h"
#include "tests/wine/standin/windows_side.h"

namespace {

constexpr const char* wineHid = "hidwine.dll";
// The interface class of HID devices, {4D1E55B2-F16F-11CF-88CB-001111000030}.
constexpr os::Guid hidGuid = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr long hidpStatusInvalidPreparsedData = static_cast<long>(0xC0110001);

struct Preparsed {
    standin::Device device;
};

standin::OwnObjects& preparsedData() {
    static standin::OwnObjects objects;
    return objects;
}

template <typename Fn> Fn wine(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(standin::wineExport(wineHid, name)));
}

} // namespace

extern "C" {

void __stdcall HidD_GetHidGuid(os::Guid* guid) {
    if (guid != nullptr) {
        *guid = hidGuid;
    }
}

BOOLEAN __stdcall HidD_GetAttributes(HANDLE device, os::HiddAttributes* attributes) {
    standin::Device own;
    if (!standin::deviceOf(device, &own)) {
        auto real = wine<BOOLEAN(__stdcall*)(HANDLE, os::HiddAttributes*)>("HidD_GetAttributes");
        return real != nullptr ? real(device, attributes) : FALSE;
    }
    if (attributes == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    attributes->size = sizeof(os::HiddAttributes);
    attributes->vendorId = own.vendorId;
    attributes->productId = own.productId;
    attributes->versionNumber = 0x0100;
    return TRUE;
}

BOOLEAN __stdcall HidD_GetPreparsedData(HANDLE device, os::PreparsedData* data) {
    standin::Device own;
    if (!standin::deviceOf(device, &own)) {
        auto real = wine<BOOLEAN(__stdcall*)(HANDLE, os::PreparsedData*)>("HidD_GetPreparsedData");
        return real != nullptr ? real(device, data) : FALSE;
    }
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* preparsed = new Preparsed{own};
    preparsedData().add(preparsed);
    *data = preparsed;
    return TRUE;
}

BOOLEAN __stdcall HidD_FreePreparsedData(os::PreparsedData data) {
    if (preparsedData().remove(data)) {
        delete static_cast<Preparsed*>(data);
        return TRUE;
    }
    auto real = wine<BOOLEAN(__stdcall*)(os::PreparsedData)>("HidD_FreePreparsedData");
    return real != nullptr ? real(data) : FALSE;
}

long __stdcall HidP_GetCaps(os::PreparsedData data, os::HidpCaps* caps) {
    if (!preparsedData().contains(data)) {
        auto real = wine<long(__stdcall*)(os::PreparsedData, os::HidpCaps*)>("HidP_GetCaps");
        return real != nullptr ? real(data, caps) : hidpStatusInvalidPreparsedData;
    }
    if (caps == nullptr) {
        return hidpStatusInvalidPreparsedData;
    }
    const standin::Device& device = static_cast<Preparsed*>(data)->device;
    *caps = {};
    // A vendor-defined collection, as the receiver's are.
    caps->usagePage = 0xFF00;
    caps->usage = 1;
    caps->inputReportByteLength = device.inputLength;
    caps->featureReportByteLength = device.featureLength;
    caps->numberLinkCollectionNodes = 1;
    return os::hidpStatusSuccess;
}

BOOLEAN __stdcall HidD_SetFeature(HANDLE device, void* report, ULONG length) {
    standin::Device own;
    if (!standin::deviceOf(device, &own)) {
        auto real = wine<BOOLEAN(__stdcall*)(HANDLE, void*, ULONG)>("HidD_SetFeature");
        return real != nullptr ? real(device, report, length) : FALSE;
    }
    // An unplugged receiver: the test has closed its end of the pipe.
    if (!PeekNamedPipe(device, nullptr, 0, nullptr, nullptr, nullptr)) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    // The class driver takes a feature report of exactly the interface's length, nothing else.
    if (report == nullptr || own.featureLength == 0 || length != own.featureLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!standin::recordFeatureReport(own, report, length)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}

} // extern "C"
