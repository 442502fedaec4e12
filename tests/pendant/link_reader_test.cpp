// The reader thread: reports forwarded at the times they arrive, a pulled receiver breaking the
// link until the status check finds it again, and the close that must not wait for a silent
// receiver or for ever.
#include "hostlink/binding.h"
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/pendant/pendant_fixture.h"
#include "tests/port/port_threads.h"

#include <optional>

namespace {

using namespace pendanttest;

TEST_F(PendantTest, ReaderForwardsEachReportAndTheCloseCancelsItsPendingRead) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    ossim::sendInputReport(r, report(7), 100);
    ossim::sendInputReport(r, report(0, 5), 150);
    ossim::sendInputReport(r, report(3, 9, 0x2B), 150);
    ossim::sendInputReport(r, report(0), 300);
    pendant::PendantLink link;
    pendant::linkOk = 1;
    ASSERT_EQ(link.ReopenLink(nullptr), 1);
    os::sleep(1000);
    // The receiver has been silent since 300: the close cancels the read and ends at once.
    link.CloseLink();
    EXPECT_EQ(ossim::now(), 1000u);
    EXPECT_EQ(link.readerThreadId, 0u);
    EXPECT_EQ(link.connected, 0);
    EXPECT_EQ(ossim::openHidHandles(r), 0);
    EXPECT_EQ(pendant::linkOk, 1); // a close is no broken link: a locked pendant stays closed
    EXPECT_EQ(busLog(), (Lines{{0, "open 10CE:EB6F/0"},
                               {0, "open 10CE:EB6F/1"},
                               {100, "input 10CE:EB6F/0 04 00 07 00 00 00"},
                               {100, "KeyBoardProc(256, 7)"},
                               {150, "input 10CE:EB6F/0 04 00 00 05 00 00"},
                               {150, "KeyBoardProc(256, 1280)"},
                               {150, "input 10CE:EB6F/0 04 00 03 09 2B 00"},
                               {150, "KeyBoardProc(256, 2820355)"},
                               {300, "input 10CE:EB6F/0 04 00 00 00 00 00"},
                               {300, "KeyBoardProc(257, 0)"},
                               {1000, "read failed 10CE:EB6F/0 error 995"},
                               {1000, "close 10CE:EB6F/1"},
                               {1000, "close 10CE:EB6F/0"}}));
}

TEST_F(PendantTest, UnpluggedReceiverBreaksTheLinkUntilTheStatusCheckFindsItAgain) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    pendant::PendantLink& link = pendant::link();
    pendant::linkOk = link.ReopenLink(nullptr);
    hostlink::pendantEnabled = 0; // locked before the receiver goes
    os::sleep(100);
    ossim::unplugHidDevice(r);
    os::sleep(150);
    // Broken: the reader closed both handles and idles; the status check's turn comes.
    EXPECT_EQ(pendant::linkOk, 0);
    EXPECT_EQ(link.connected, 1);
    EXPECT_FALSE(link.inputOpen() || link.featureOpen());
    EXPECT_NE(link.readerThreadId, 0u);
    pendant::EnsureLink(nullptr);
    EXPECT_EQ(ossim::now(), 300u); // the idle reader saw the stop at its next turn
    EXPECT_EQ(link.readerThreadId, 0u);
    EXPECT_EQ(pendant::linkOk, 0);
    EXPECT_EQ(link.connected, 0);
    EXPECT_EQ(hostlink::pendantEnabled, 0);
    os::sleep(150);
    ossim::plugHidDevice(r);
    pendant::EnsureLink(nullptr);
    EXPECT_EQ(pendant::linkOk, 1);
    EXPECT_EQ(hostlink::pendantEnabled, 1); // found again: unlocked too
    ossim::sendInputReport(r, report(7), 500);
    os::sleep(100);
    EXPECT_EQ(busLog(), (Lines{{0, "open 10CE:EB6F/0"},
                               {0, "open 10CE:EB6F/1"},
                               {100, "unplugged 10CE:EB6F"},
                               {100, "read failed 10CE:EB6F/0 error 1167"},
                               {100, "close 10CE:EB6F/1"},
                               {100, "close 10CE:EB6F/0"},
                               {450, "plugged 10CE:EB6F"},
                               {450, "open 10CE:EB6F/0"},
                               {450, "open 10CE:EB6F/1"},
                               {500, "input 10CE:EB6F/0 04 00 07 00 00 00"},
                               {500, "KeyBoardProc(256, 7)"}}));
}

TEST_F(PendantTest, ReaderThatDoesNotEndIsTerminatedAfterFourSecondsAndANewOpenStartsAnother) {
    ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
    // The library keeps the reader 10 s on this key: it is not reading, so no cancel reaches it.
    ossim::sendInputReport(r, report(static_cast<std::uint8_t>(fakehost::slowKeyCode)), 50);
    pendant::PendantLink link;
    ASSERT_EQ(link.OpenLink(), 1);
    const os::ThreadId first = link.readerThreadId;
    os::sleep(100);
    link.CloseLink();
    EXPECT_EQ(ossim::now(), 4100u);
    EXPECT_EQ(link.readerThreadId, 0u);
    EXPECT_EQ(ossim::openHidHandles(r), 0);

    ASSERT_EQ(link.OpenLink(), 1);
    EXPECT_NE(link.readerThreadId, 0u);
    EXPECT_NE(link.readerThreadId, first);
    const std::size_t mark = ossim::eventCount();
    ossim::sendInputReport(r, report(7), 4200);
    os::sleep(200);
    EXPECT_EQ(busLog(mark), (Lines{{4200, "input 10CE:EB6F/0 04 00 07 00 00 00"},
                                   {4200, "KeyBoardProc(256, 7)"}}));
    link.CloseLink();
}

TEST_F(PendantTest, TwoThreadsOpeningAtOnceStartOneReaderAndLeakNoHandle) {
    // Under seeded schedules the two opens interleave at every port call they make.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        ossim::resetWorld();
        ossim::setScheduleSeed(seed);
        ossim::HidDevice r = ossim::addHidDevice(ossim::pendantReceiver());
        pendant::PendantLink link;
        contract::Task ui{[&]() -> os::Dword { return link.ReopenLink(nullptr); }};
        contract::Task poll{[&]() -> os::Dword { return link.EnsureLinkOpen(); }};
        os::Handle a = contract::startTask(ui);
        os::Handle b = contract::startTask(poll);
        EXPECT_EQ(contract::joinTask(a), 1u);
        EXPECT_EQ(contract::joinTask(b), 1u);
        EXPECT_EQ(ossim::openHidHandles(r), 2);
        int opens = 0;
        for (const Line& line : busLog()) {
            opens += line.second.rfind("open ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(opens, 2);
        link.CloseLink();
        EXPECT_EQ(ossim::openHidHandles(r), 0);
        ossim::setScheduleSeed(std::nullopt);
    }
}

} // namespace
