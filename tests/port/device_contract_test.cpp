// Contract of the receiver's side of the port and the UTC clock: the HID class enumeration and
// device files fail as the platform does where no receiver is, a cancel with nothing to cancel
// finds nothing, and the UTC clock gives valid dates that move on with time.
#include "os/hid.h"
#include "os/kernel.h"
#include "tests/port/platform.h"
#include "tests/port/port_threads.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceContract, HidClassEnumerationEndsAndChecksItsBuffers) {
    os::Guid guid{};
    os::hidDGetHidGuid(&guid);
    EXPECT_EQ(guid.data1, 0x4D1E55B2u);
    os::DevInfo set = os::setupDiGetClassDevsA(&guid, nullptr, nullptr,
                                               os::digcfPresent | os::digcfDeviceInterface);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set, static_cast<os::DevInfo>(os::invalidHandle()));
    os::DeviceInterfaceData data{};
    data.cbSize = sizeof data + 1;
    EXPECT_EQ(os::setupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data), 0);
    // Windows: ERROR_INVALID_USER_BUFFER; Wine says ERROR_INVALID_PARAMETER.
    EXPECT_EQ(os::getLastError(), contract::onWine() ? 87u : 1784u);
    data.cbSize = sizeof data;
    EXPECT_EQ(os::setupDiEnumDeviceInterfaces(set, nullptr, &guid, 100000, &data), 0);
    EXPECT_EQ(os::getLastError(), 259u); // ERROR_NO_MORE_ITEMS
    EXPECT_EQ(os::setupDiDestroyDeviceInfoList(set), 1);
}

TEST(DeviceContract, NoSuchDeviceFileCannotBeOpened) {
    os::Handle file =
        os::createFileA("\\\\?\\hid#vid_10ce&pid_0000#0&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                        os::genericRead, os::fileShareRead | os::fileShareWrite, nullptr,
                        os::openExisting, 0, nullptr);
    EXPECT_EQ(file, os::invalidHandle());
    const os::Dword error = os::getLastError();
    EXPECT_TRUE(error == 2 || error == 3) << error; // file or path not found
}

TEST(DeviceContract, CancelOfAThreadWithoutPendingReadFindsNothing) {
    os::Handle go = os::createEventA(nullptr, 1, 0, nullptr);
    contract::Task waiter{[&]() -> os::Dword { return os::waitForSingleObject(go, os::infinite); }};
    os::Handle thread = contract::startTask(waiter);
    os::sleep(20);
    EXPECT_EQ(os::cancelSynchronousIo(thread), 0);
    EXPECT_EQ(os::getLastError(), os::errorNotFound);
    os::setEvent(go);
    EXPECT_EQ(contract::joinTask(thread), os::waitObject0);
    os::closeHandle(go);
}

// Day of the week of a Gregorian date, 0 = Sunday.
int weekday(int y, int m, int d) {
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    y -= m < 3 ? 1 : 0;
    return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

TEST(DeviceContract, UtcClockGivesValidDatesThatMoveOn) {
    os::SystemTime before{};
    os::getSystemTime(&before);
    os::sleep(1100);
    os::SystemTime after{};
    os::getSystemTime(&after);
    for (const os::SystemTime& t : {before, after}) {
        EXPECT_GE(t.wYear, 2020);
        EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12);
        EXPECT_TRUE(t.wDay >= 1 && t.wDay <= 31);
        EXPECT_LT(t.wHour, 24);
        EXPECT_LT(t.wMinute, 60);
        EXPECT_LT(t.wSecond, 60);
        EXPECT_LT(t.wMilliseconds, 1000);
        EXPECT_EQ(t.wDayOfWeek, weekday(t.wYear, t.wMonth, t.wDay));
    }
    auto msOfDay = [](const os::SystemTime& t) {
        return ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    };
    const int moved = (msOfDay(after) - msOfDay(before) + 86400000) % 86400000;
    EXPECT_GE(moved, 1000);
    EXPECT_LT(moved, 60000);
}

} // namespace
