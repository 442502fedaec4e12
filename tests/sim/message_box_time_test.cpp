// Message boxes answered by the test's rule and recorded; the UTC clock moving with virtual time.
#include "os/kernel.h"
#include "os/message_box.h"
#include "os/sim/message_boxes.h"
#include "os/sim/sim.h"
#include "os/sim/system_time.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, AnsweredByTheRuleAndRecordedWithCaption) {
    os::Hwnd owner = reinterpret_cast<os::Hwnd>(0x1234);
    // Before any rule is set, a box is answered with idOkAnswer.
    EXPECT_EQ(os::messageBoxA(owner, "请插入USB!", nullptr, os::mbOk), os::idOkAnswer);
    // The rule answers every later box from the fields of its call.
    ossim::setMessageBoxAnswer([](const ossim::MessageBoxCall& call) {
        return call.text == "提示?" ? 7 : 2; // IDNO, IDCANCEL
    });
    // Virtual time 30 becomes the second box's recorded time.
    os::sleep(30);
    EXPECT_EQ(os::messageBoxA(nullptr, "提示?", "提示", 4), 7);
    std::vector<ossim::MessageBoxCall> shown = ossim::messageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    // A null caption is recorded as an empty optional, not as an empty string.
    EXPECT_FALSE(shown[0].caption.has_value());
    EXPECT_EQ(shown[0].answer, os::idOkAnswer);
    EXPECT_EQ(shown[1].time, 30u);
    EXPECT_EQ(shown[1].caption, "提示");
    EXPECT_EQ(shown[1].type, 4u);
    std::vector<ossim::Event> log = ossim::events();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, ossim::EventKind::messageBox);
    EXPECT_EQ(log[1].time, 30u);
    EXPECT_EQ(log[1].lParam, 7);
    // describe prints the time in seconds with three decimals and converts the box text from GBK
    // to UTF-8.
    EXPECT_EQ(ossim::describe(log[0]), "  0.000 s  msgbox " + ossim::gbkToUtf8("请插入USB!"));
}

struct Moment {
    os::SystemTime set;
    os::Dword after; // virtual ms slept since
    os::SystemTime expected;
};

TEST(SystemTime, MovesWithVirtualTimeAcrossDaysMonthsAndYears) {
    os::SystemTime t{};
    // The clock's date before any set; only the year and the day are pinned.
    os::getSystemTime(&t);
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wDay, 14);
    // wDayOfWeek as set is ignored: the clock computes it.
    const Moment moments[] = {
        {{2024, 2, 0, 28, 23, 59, 59, 900}, 0, {2024, 2, 3, 28, 23, 59, 59, 900}},
        {{2024, 2, 0, 28, 23, 59, 59, 900}, 100, {2024, 2, 4, 29, 0, 0, 0, 0}},
        {{2024, 2, 0, 29, 0, 0, 0, 0}, 86400000, {2024, 3, 5, 1, 0, 0, 0, 0}},
        {{2023, 2, 0, 28, 12, 0, 0, 0}, 43200000, {2023, 3, 3, 1, 0, 0, 0, 0}},
        {{2024, 12, 0, 31, 23, 59, 59, 999}, 1, {2025, 1, 3, 1, 0, 0, 0, 0}},
        {{2026, 3, 0, 14, 9, 30, 0, 0}, 3723004, {2026, 3, 6, 14, 10, 32, 3, 4}},
    };
    // Each case sets an absolute time, so earlier sleeps do not carry over; 2024 is a leap year,
    // so Feb 28 plus 100 ms reaches Feb 29, while in 2023 noon on Feb 28 plus 12 h reaches Mar 1;
    // 3723004 ms is 1 h 2 min 3 s 4 ms.
    for (const Moment& m : moments) {
        ossim::setSystemTime(m.set);
        os::sleep(m.after);
        os::getSystemTime(&t);
        const os::SystemTime& e = m.expected;
        EXPECT_EQ((std::vector<int>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute,
                                    t.wSecond, t.wMilliseconds}),
                  (std::vector<int>{e.wYear, e.wMonth, e.wDayOfWeek, e.wDay, e.wHour, e.wMinute,
                                    e.wSecond, e.wMilliseconds}))
            << "after " << m.after;
    }
}

} // namespace
