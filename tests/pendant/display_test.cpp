// The display frame, its 7-byte pieces behind report id 6, and the rule of when a frame goes
// out: twice on a change, once more after each key event.
#include "hostlink/binding.h"
#include "os/kernel.h"
#include "os/message_box.h"
#include "os/sim/message_boxes.h"
#include "os/sim/sim.h"
#include "os/sim/system_time.h"
#include "tests/pendant/pendant_fixture.h"

#include <functional>

namespace {

using namespace pendanttest;
using Bytes = std::vector<std::uint8_t>;

// The frame reads its day from this simulated UTC time; the hour defaults to noon.
void setUtcDay(std::uint16_t day, std::uint16_t hour = 12) {
    ossim::setSystemTime(os::SystemTime{2026, 3, 0, day, hour, 0, 0, 0});
}

// byte3 is the expected fourth frame byte, built from the state bits and the step.
struct FrameCase {
    std::uint16_t day;
    int stateBits;
    int step;
    std::uint8_t byte3;
};

TEST_F(PendantTest, FrameCarriesTheUtcDayAndTheStateBitsOverTheStep) {
    // Byte 3 keeps state bits 128 and 64 and the step's low six bits. So 128 with 5 gives 0x85,
    // bit 32 is dropped so 5 stays 0x05, step 0x45 reduces to 0x05, and 64 with 63 gives 0x7F.
    const FrameCase cases[] = {
        {14, 128, 5, 0x85}, {14, 32, 5, 0x05},  {31, 0, 0x45, 0x05},
        {1, 128, 15, 0x8F}, {28, 64, 63, 0x7F}, {9, 0, 0, 0x00},
    };
    for (const FrameCase& c : cases) {
        setUtcDay(c.day);
        hostlink::displayStateBits = c.stateBits;
        pendant::hostStep = c.step;
        EXPECT_EQ(pendant::BuildDisplayFrame(),
                  (pendant::DisplayFrame{0xFE, 0xFD, static_cast<std::uint8_t>(c.day), c.byte3}))
            << c.day << " " << c.stateBits << " " << c.step;
    }
}

TEST_F(PendantTest, FeatureDataGoesInSevenBytePiecesBehindReportIdSix) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    ASSERT_EQ(pendant::link().OpenLink(), 1);
    Bytes data(255);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i + 1);
    }
    // Pieces needed are the length divided by 7, rounded up: 0 needs none, 7 needs one, 8 needs
    // two, and 255 needs 37.
    const std::pair<std::uint8_t, std::size_t> cases[] = {{0, 0}, {4, 1},  {7, 1},
                                                          {8, 2}, {14, 2}, {255, 37}};
    for (const auto& [length, reports] : cases) {
        SCOPED_TRACE(length);
        const std::size_t before = ossim::featureReports(r).size();
        EXPECT_EQ(pendant::SendFeatureData(data.data(), length), 1);
        const std::vector<ossim::FeatureReport> sent = ossim::featureReports(r);
        ASSERT_EQ(sent.size() - before, reports);
        // Piece i: id 6, then data bytes 7i+1 ... as far as the data goes, then zeros.
        for (std::size_t i = 0; i < reports; ++i) {
            Bytes expected(8, 0);
            expected[0] = 6;
            // The last piece is zero-padded. With length 8, piece 1 carries data[7] and then six
            // zeros.
            for (std::size_t b = 0; b < 7 && 7 * i + b < length; ++b) {
                expected[1 + b] = data[7 * i + b];
            }
            EXPECT_EQ(sent[before + i].bytes, expected) << "piece " << i;
        }
    }
    // A failing piece ends the send.
    const std::size_t before = ossim::featureReports(r).size();
    // The first hidDSetFeature call fails, so no piece of the 14 bytes is recorded and the send
    // returns 0.
    ossim::failCalls("hidDSetFeature", 1);
    EXPECT_EQ(pendant::SendFeatureData(data.data(), 14), 0);
    EXPECT_EQ(ossim::featureReports(r).size(), before);
}

TEST_F(PendantTest, FeatureDataWithoutReceiverTriesToOpenAndFails) {
    EXPECT_EQ(pendant::SendFeatureData(nullptr, 0), 0);
    EXPECT_EQ(pendant::link().connected, 0);
    // The input interface alone opens the link but leaves nothing to send on.
    ossim::HidDeviceSpec inputOnly = ossim::pendantReceiver();
    // Dropping the last interface leaves only interface 0. The link opens on it, so connected
    // becomes 1, but the send finds nothing to send on and returns 0.
    inputOnly.interfaces.pop_back();
    ossim::addHidDevice(inputOnly);
    const std::uint8_t frame[4] = {0xFE, 0xFD, 1, 2};
    EXPECT_EQ(pendant::SendFeatureData(frame, 4), 0);
    EXPECT_EQ(pendant::link().connected, 1);
    EXPECT_EQ(busLog(), (Lines{{0, "open 10CE:EB6F/0"}}));
}

// before runs ahead of the poll's send, to change what the frame or the resend flag will be.
struct Poll {
    const char* what;
    std::function<void()> before;
    // The frame sent by this poll (day, byte 3); none when nothing goes out.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> sent;
};

TEST_F(PendantTest, ChangedFrameGoesOutTwiceAndOnceMoreAfterAKeyEvent) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    // Hour 23, so the one-hour sleep later in the table crosses into day 15 and changes the frame.
    setUtcDay(14, 23);
    pendant::linkOk = pendant::link().ReopenLink(nullptr);
    auto none = [] {};
    // A change goes out on two polls in a row. A key event, which sets frameResend, adds one more
    // send. An unchanged frame with no pending resend sends nothing.
    const Poll polls[] = {
        {"first frame after start", none, std::pair{14, 0x00}},
        {"its resend", none, std::pair{14, 0x00}},
        {"unchanged", none, std::nullopt},
        {"a key event", [] { pendant::frameResend = 1; }, std::pair{14, 0x00}},
        {"after the key event's resend", none, std::nullopt},
        {"step 5", [] { pendant::hostStep = 5; }, std::pair{14, 0x05}},
        {"step 5 again", none, std::pair{14, 0x05}},
        {"dialog open", [] { hostlink::displayStateBits = 128; }, std::pair{14, 0x85}},
        {"dialog open again", none, std::pair{14, 0x85}},
        {"still", none, std::nullopt},
        {"midnight UTC", [] { os::sleep(3600000); }, std::pair{15, 0x85}},
        {"after midnight", none, std::pair{15, 0x85}},
        {"after midnight, unchanged", none, std::nullopt},
    };
    for (const Poll& p : polls) {
        SCOPED_TRACE(p.what);
        p.before();
        const std::size_t before = ossim::featureReports(r).size();
        pendant::SendDisplayFrame();
        const std::vector<ossim::FeatureReport> sent = ossim::featureReports(r);
        if (p.sent) {
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back().bytes,
                      (Bytes{6, 0xFE, 0xFD, p.sent->first, p.sent->second, 0, 0, 0}));
        } else {
            EXPECT_EQ(sent.size(), before);
        }
        EXPECT_EQ(pendant::linkOk, 1);
        // Each poll is 80 virtual ms after the last.
        os::sleep(80);
    }
}

TEST_F(PendantTest, FailedDisplaySendClearsLinkOkAndKeepsTheResendOfAChange) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    pendant::linkOk = pendant::link().ReopenLink(nullptr);
    // The first send fails. linkOk is cleared, but frameResend stays 1 and lastFrame already holds
    // the new frame, so the change is not sent twice more after the reopen.
    ossim::failCalls("hidDSetFeature", 1);
    pendant::SendDisplayFrame();
    EXPECT_EQ(pendant::linkOk, 0);
    EXPECT_EQ(pendant::frameResend, 1);
    EXPECT_EQ(pendant::lastFrame[0], 0xFE); // already taken as sent
    // The next poll after the reopen sends the unchanged frame once, then nothing.
    pendant::EnsureLink(nullptr);
    pendant::SendDisplayFrame();
    pendant::SendDisplayFrame();
    EXPECT_EQ(ossim::featureReports(r).size(), 1u);
    EXPECT_EQ(pendant::linkOk, 1);
}

TEST_F(PendantTest, DownloadCommandReportsItsOutcomeInAMessageBox) {
    // This handle is only compared with the message box's owner.
    const os::Hwnd about = reinterpret_cast<os::Hwnd>(0x5678);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* text;
        std::size_t sent;
    };
    const Case cases[] = {
        {"no receiver", [] { ossim::unplugHidDevice(1); }, "请插入USB!", 0},
        {"receiver", [] { pendant::link().ReopenLink(nullptr); }, "下载命令成功!", 1},
        {"send fails",
         [] {
             pendant::link().ReopenLink(nullptr);
             ossim::failCalls("hidDSetFeature", 1);
         },
         "下载命令失败!", 0},
        {"receiver pulled out since the open",
         [] {
             pendant::link().ReopenLink(nullptr);
             ossim::unplugHidDevice(1);
         },
         "下载命令失败!", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh simulated world before the receiver is added again.
        ossim::resetWorld();
        ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
        c.setUp();
        os::sleep(1); // the reader has seen what became of the receiver
        pendant::linkOk = 1;
        pendant::SendDownloadCommand(about);
        const std::vector<ossim::MessageBoxCall> boxes = ossim::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(ossim::gbkToUtf8(boxes[0].text), ossim::gbkToUtf8(c.text));
        EXPECT_EQ(boxes[0].owner, about);
        EXPECT_FALSE(boxes[0].caption.has_value());
        EXPECT_EQ(boxes[0].type, os::mbOk);
        const std::vector<ossim::FeatureReport> sent = ossim::featureReports(r);
        ASSERT_EQ(sent.size(), c.sent);
        if (c.sent == 1) {
            // On success exactly one piece goes out: report id 6, three command bytes, then zero
            // padding.
            EXPECT_EQ(sent[0].bytes, (Bytes{6, 0xA9, 0xA9, 0x26, 0, 0, 0, 0}));
        }
        EXPECT_EQ(pendant::linkOk, 1); // a failed command leaves the link to the display
        // Closing here keeps the next case from starting with an open link.
        pendant::link().CloseLink();
    }
}

} // namespace
