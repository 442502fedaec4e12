// The stand-in receiver through the calls the program makes: enumeration of the HID interface
// class, open, attributes and capabilities, a synchronous read of an input report, an unplug
// that ends a blocked read, feature reports recorded for the test, and Wine's own DLLs behind
// everything else.
#include "tests/wine/standin/receiver.h"

#include "os/hid.h"
#include "os/kernel.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include <windows.h>
// The Windows headers' HID and set-up declarations: the calls the stand-ins must answer.
// MinGW's HID header declares them without C linkage of its own.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

namespace {

// The program's folder with its trailing backslash, cut from the module path just after the last
// '\'.
std::string exeFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}

// GetModuleHandleA returns null for a DLL that is not loaded, and GetModuleFileNameA then gives
// the program's own path, so the comparison fails.
std::string moduleFile(const char* name) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(GetModuleHandleA(name), path, MAX_PATH);
    return std::string(path, n);
}

// The device paths of the HID interfaces present, in enumeration order.
std::vector<std::string> enumerate() {
    // The sequence a HID client follows: the class set, then members by index until
    // ERROR_NO_MORE_ITEMS, each member's detail, then the set destroyed.
    GUID hid;
    HidD_GetHidGuid(&hid);
    HDEVINFO set =
        SetupDiGetClassDevsA(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    std::vector<std::string> paths;
    // Either invalid handle value is treated as no devices, so the caller gets an empty list.
    if (set == INVALID_HANDLE_VALUE || set == nullptr) {
        return paths;
    }
    // One aligned 1024-byte buffer is reused for every member's detail.
    alignas(SP_DEVICE_INTERFACE_DETAIL_DATA_A) char buffer[1024];
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer);
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hid, index, &data)) {
            // The loop must end through ERROR_NO_MORE_ITEMS. Any other error fails the test.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
            break;
        }
        // cbSize is the structure's own size, which the detail call compares with its fixed size
        // of 5.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail, sizeof buffer, nullptr,
                                              nullptr)) {
            ADD_FAILURE() << "no detail for member " << index;
            break;
        }
        paths.push_back(detail->DevicePath);
    }
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    return paths;
}

// No FILE_FLAG_OVERLAPPED, so ReadFile blocks until a report arrives or the pipe breaks.
HANDLE open(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// Each test gets a feature log named after the process id, deleted before and after the test.
// Neither environment variable is left set behind.
class StandinReceiver : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        featureLog = std::string(temp) + "standin-features-" +
                     std::to_string(GetCurrentProcessId()) + ".txt";
        DeleteFileA(featureLog.c_str());
        // Set in this process, the one the loaded DLLs run in.
        SetEnvironmentVariableA(standin::featureLogVariable, featureLog.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA(standin::devicesVariable, nullptr);
        SetEnvironmentVariableA(standin::featureLogVariable, nullptr);
        DeleteFileA(featureLog.c_str());
    }
    // Replaces the whole device list, so each test enumerates only what it lists.
    static void list(const std::string& paths) {
        SetEnvironmentVariableA(standin::devicesVariable, paths.c_str());
    }

    std::string featureLog;
};

TEST_F(StandinReceiver, LoadedInPlaceOfWinesOwn) {
    // Both stand-ins come from beside the program; Wine's own copies sit there renamed.
    // The loader keeps the case of the import's name.
    EXPECT_EQ(lstrcmpiA(moduleFile("hid.dll").c_str(), (exeFolder() + "hid.dll").c_str()), 0);
    EXPECT_EQ(lstrcmpiA(moduleFile("setupapi.dll").c_str(), (exeFolder() + "setupapi.dll").c_str()),
              0);
}

// other is listed first, so the expected order follows the list and not the plugging order. absent
// was never plugged and "not-a-device" lacks the pipe prefix, and the expected list leaves both
// out.
TEST_F(StandinReceiver, EnumeratesThePresentListedDevicesInOrder) {
    standin::Receiver receiver("pendant");
    standin::Receiver other("other", 0x1234);
    standin::PipeInterface absent(standin::Device{0x10CE, 0xEB6F, 6, 0, "absent"});
    ASSERT_TRUE(receiver.plug());
    ASSERT_TRUE(other.plug());
    list(other.devicePaths() + ";" + absent.path() + ";not-a-device;" + receiver.devicePaths());

    std::vector<std::string> expected = {other.input.path(), other.feature.path(),
                                         receiver.input.path(), receiver.feature.path()};
    EXPECT_EQ(enumerate(), expected);

    // After unplug the receiver's names are gone, so the same list yields only other's two
    // interfaces. Plugging again restores all four.
    receiver.unplug();
    EXPECT_EQ(enumerate(), (std::vector<std::string>{other.input.path(), other.feature.path()}));
    ASSERT_TRUE(receiver.plug());
    EXPECT_EQ(enumerate(), expected);
}

TEST_F(StandinReceiver, DetailCallReportsTheSizeItNeeds) {
    standin::Receiver receiver("sizes");
    ASSERT_TRUE(receiver.plug());
    list(receiver.devicePaths());
    GUID hid;
    HidD_GetHidGuid(&hid);
    HDEVINFO set =
        SetupDiGetClassDevsA(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof data;
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 0, &data));
    DWORD required = 0;
    // A null buffer of size 0 still fills required.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &required, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The 4 bytes in front of devicePath, the path, and its terminator.
    EXPECT_EQ(required, 4 + receiver.input.path().size() + 1);
    // A wrong cbSize in the interface data is refused, as Windows refuses it.
    data.cbSize = 4;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 0, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(StandinReceiver, AttributesAndCapabilitiesComeFromTheInterface) {
    // Two interfaces of product 0xEB6F and one of product 0x1234. Attributes and caps must match
    // each pipe's own name.
    struct Case {
        standin::Device device;
    } cases[] = {
        {{0x10CE, 0xEB6F, 6, 0, "input"}},
        {{0x10CE, 0xEB6F, 0, 8, "feature"}},
        {{0x10CE, 0x1234, 6, 0, "foreign"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.tag);
        standin::PipeInterface pipe(c.device);
        ASSERT_TRUE(pipe.plug());
        HANDLE h = open(pipe.path());
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        HIDD_ATTRIBUTES attributes = {};
        attributes.Size = sizeof attributes;
        ASSERT_TRUE(HidD_GetAttributes(h, &attributes));
        EXPECT_EQ(attributes.VendorID, c.device.vendorId);
        EXPECT_EQ(attributes.ProductID, c.device.productId);
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        ASSERT_TRUE(HidD_GetPreparsedData(h, &preparsed));
        HIDP_CAPS caps = {};
        EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
        EXPECT_EQ(caps.InputReportByteLength, c.device.inputLength);
        EXPECT_EQ(caps.FeatureReportByteLength, c.device.featureLength);
        EXPECT_TRUE(HidD_FreePreparsedData(preparsed));
        // Closed before the pipe's destructor unplugs it at the end of the iteration.
        CloseHandle(h);
    }
}

TEST_F(StandinReceiver, InputReportsAreReadOneAtATimeUntilTheUnplug) {
    standin::Receiver receiver("reads");
    ASSERT_TRUE(receiver.plug());
    HANDLE h = open(receiver.input.path());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The server must have parked the connection first, or write finds no client and returns 0.
    ASSERT_TRUE(standin::eventuallyConnected(receiver.input, 1));
    // Both reports are queued before any read. The loop expects them one per ReadFile, in order,
    // told apart by byte 2 (2, then 0).
    ASSERT_EQ(receiver.input.write({4, 0, 2, 0, 0, 0}), 1);
    ASSERT_EQ(receiver.input.write({4, 0, 0, 0, 0, 0}), 1);
    for (std::uint8_t key : {2, 0}) {
        // Prefilled with 9s, so that a 0 in byte 5 shows the read overwrote the whole buffer.
        unsigned char report[6] = {4, 9, 9, 9, 9, 9};
        DWORD read = 0;
        ASSERT_TRUE(ReadFile(h, report, sizeof report, &read, nullptr));
        EXPECT_EQ(read, 6u);
        EXPECT_EQ(report[2], key);
        EXPECT_EQ(report[5], 0);
    }
    // A read blocked on a silent receiver ends with an error when the receiver goes.
    auto blocked = std::async(std::launch::async, [h] {
        unsigned char report[6] = {};
        DWORD read = 0;
        return ReadFile(h, report, sizeof report, &read, nullptr);
    });
    // Gives the thread time to block in ReadFile before the unplug. The read then has 5 s to end.
    Sleep(100);
    receiver.unplug();
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(blocked.get());
    CloseHandle(h);
    // With every instance closed the name is gone, so a new open fails.
    EXPECT_EQ(open(receiver.input.path()), INVALID_HANDLE_VALUE);
}

TEST_F(StandinReceiver, FeatureReportsAreRecordedWhileTheReceiverIsThere) {
    standin::Receiver receiver("display");
    ASSERT_TRUE(receiver.plug());
    HANDLE h = open(receiver.feature.path());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    unsigned char frame[8] = {6, 0xFE, 0xFD, 13, 0x47, 0, 0, 0};
    // Exactly 8 bytes, the feature interface's length, so this one is recorded under the pipe's
    // tag.
    EXPECT_TRUE(HidD_SetFeature(h, frame, sizeof frame));
    // Only the interface's own report length gets through.
    EXPECT_FALSE(HidD_SetFeature(h, frame, 7));
    receiver.unplug();
    // After unplug the pipe is broken, PeekNamedPipe fails, and nothing more is recorded.
    EXPECT_FALSE(HidD_SetFeature(h, frame, sizeof frame));
    CloseHandle(h);

    auto reports = standin::readFeatureLog(featureLog);
    // Only the first call reaches the log. The 7-byte call and the call after unplug were refused.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].tag, "display-feature");
    EXPECT_EQ(reports[0].bytes, std::vector<std::uint8_t>(frame, frame + 8));
}

TEST_F(StandinReceiver, EverythingElseIsWinesOwn) {
    // Another device class is enumerated by Wine's setupapi, through the stand-in.
    const GUID display = {
        0x4d36e968, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
    // A class other than HID, and no digcfDeviceInterface flag, so the set is Wine's. Destroying
    // it is forwarded too.
    HDEVINFO set = SetupDiGetClassDevsA(&display, nullptr, nullptr, DIGCF_PRESENT);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVINFO_DATA info = {};
    info.cbSize = sizeof info;
    SetupDiEnumDeviceInfo(set, 0, &info); // forwarded; whatever Wine finds
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    // A handle that is no stand-in device goes to Wine's hid.dll, which knows it is no HID device.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // A folder opened with backup semantics is a real handle that names no pipe device, so
    // HidD_GetAttributes forwards it.
    HANDLE folder = CreateFileA(temp, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    HIDD_ATTRIBUTES attributes = {};
    attributes.Size = sizeof attributes;
    EXPECT_FALSE(HidD_GetAttributes(folder, &attributes));
    CloseHandle(folder);
    // Both renamed DLLs must be loaded in this process by now.
    EXPECT_NE(GetModuleHandleA("hidwine.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("setupapiwine.dll"), nullptr);
}

TEST_F(StandinReceiver, ThePortFindsOpensAndReadsTheReceiver) {
    // The calls the pendant link makes, through the platform port's Win32 forwards.
    standin::Receiver receiver("port");
    standin::Receiver other("port-other", 0x1234);
    ASSERT_TRUE(receiver.plug());
    ASSERT_TRUE(other.plug());
    // Listed as other then receiver, which fixes the indexes checked below.
    list(other.devicePaths() + ";" + receiver.devicePaths());

    os::Guid hid;
    os::hidDGetHidGuid(&hid);
    os::DevInfo set = os::setupDiGetClassDevsA(&hid, nullptr, nullptr,
                                               os::digcfPresent | os::digcfDeviceInterface);
    ASSERT_NE(set, nullptr);
    alignas(os::DeviceInterfaceDetailDataA) char buffer[1024];
    auto* detail = reinterpret_cast<os::DeviceInterfaceDetailDataA*>(buffer);
    struct Found {
        std::uint16_t productId;
        std::uint16_t inputLength;
        std::uint16_t featureLength;
    };
    std::vector<Found> found;
    os::Handle input = os::invalidHandle();
    // Capped at 25 members, so an enumeration that never reports its end cannot loop forever.
    for (os::Dword index = 0; index < 25; ++index) {
        os::DeviceInterfaceData data = {};
        data.cbSize = sizeof data;
        if (!os::setupDiEnumDeviceInterfaces(set, nullptr, &hid, index, &data)) {
            break;
        }
        // os::deviceInterfaceDetailSize supplies the cbSize that the detail call checks.
        detail->cbSize = os::deviceInterfaceDetailSize();
        ASSERT_TRUE(os::setupDiGetDeviceInterfaceDetailA(set, &data, detail, sizeof buffer, nullptr,
                                                         nullptr));
        os::Handle h = os::createFileA(detail->devicePath, os::genericRead,
                                       os::fileShareRead | os::fileShareWrite, nullptr,
                                       os::openExisting, 0, nullptr);
        ASSERT_NE(h, os::invalidHandle());
        os::HiddAttributes attributes = {};
        attributes.size = sizeof attributes;
        ASSERT_TRUE(os::hidDGetAttributes(h, &attributes));
        EXPECT_EQ(attributes.vendorId, 0x10CE);
        os::PreparsedData preparsed = nullptr;
        ASSERT_TRUE(os::hidDGetPreparsedData(h, &preparsed));
        os::HidpCaps caps = {};
        EXPECT_EQ(os::hidPGetCaps(preparsed, &caps), os::hidpStatusSuccess);
        os::hidDFreePreparsedData(preparsed);
        found.push_back(
            {attributes.productId, caps.inputReportByteLength, caps.featureReportByteLength});
        // Only the input interface of product 0xEB6F with 6-byte reports is kept open for the read
        // at the end. Every other handle is closed at once.
        if (attributes.productId == 0xEB6F && caps.inputReportByteLength == 6) {
            input = h;
        } else {
            os::closeHandle(h);
        }
    }
    EXPECT_TRUE(os::setupDiDestroyDeviceInfoList(set));
    // Four interfaces in list order: other's input and feature, then the receiver's input at index
    // 2 and feature at index 3.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].productId, 0x1234);
    EXPECT_EQ(found[2].productId, 0xEB6F);
    EXPECT_EQ(found[2].inputLength, 6);
    EXPECT_EQ(found[3].featureLength, 8);

    ASSERT_NE(input, os::invalidHandle());
    // The handle kept from the enumeration is the client the write must reach.
    ASSERT_TRUE(standin::eventuallyConnected(receiver.input, 1));
    ASSERT_EQ(receiver.input.write({4, 0, 0, 0, 0x2A, 0}), 1);
    std::uint8_t report[6] = {4, 0, 0, 0, 0, 0};
    os::Dword read = 0;
    ASSERT_TRUE(os::readFile(input, report, sizeof report, &read, nullptr));
    // Byte 4 was 0 before the read, so 0x2A shows the written report arrived.
    EXPECT_EQ(report[4], 0x2A);
    os::closeHandle(input);
}

} // namespace
