// The poll thread's two modes, on the event log with their virtual times, and the stopping of
// the worker threads.
#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/pendant/pendant_fixture.h"

namespace {

using namespace pendanttest;

class PollThreadTest : public PendantTest {
protected:
    void SetUp() override {
        PendantTest::SetUp();
        receiver = ossim::addHidDevice(ossim::pendantReceiver());
        pendant::stopEvent = os::createEventA(nullptr, 0, 0, "mxlcd");
        fakehost::step = 3;
    }
    void TearDown() override {
        PendantTest::TearDown();
        os::closeHandle(pendant::stopEvent);
    }
    // Connected, enabled, bound and mapped: the display is fed.
    void activate() {
        pendant::linkOk = pendant::link().ReopenLink(nullptr);
        hostlink::mappingActive = 1;
    }
    ossim::HidDevice receiver = 0;
};

TEST_F(PollThreadTest, ActiveFeedsTheDisplayEvery80MsAndIdleOnlyReadsTheState) {
    activate();
    ossim::sendInputReport(receiver, report(7), 250);
    ossim::sendInputReport(receiver, report(0), 255);
    const std::size_t mark = ossim::eventCount();
    ASSERT_EQ(pendant::StartPollThread(nullptr), 1);
    EXPECT_NE(pendant::pollThreadId, 0u);
    os::sleep(350);
    hostlink::pendantEnabled = 0; // the lock
    os::sleep(300);
    // Idle: the stop is seen at the top of the next pass, at 700, and the stop's next look
    // finds the thread ended.
    pendant::StopWorkers();
    EXPECT_GE(ossim::now(), 700u);
    EXPECT_LE(ossim::now(), 710u);
    EXPECT_EQ(pendant::pollThread, nullptr);
    const std::string frame = "feature 10CE:EB6F/1 06 FE FD 0E 03 00 00 00";
    EXPECT_EQ(busLog(mark, true), (Lines{
                                      {0, "GetMaState"},
                                      {80, "GetMaStep"},
                                      {80, frame}, // the first frame
                                      {80, "GetMaState"},
                                      {160, "GetMaStep"},
                                      {160, frame}, // and its resend
                                      {160, "GetMaState"},
                                      {240, "GetMaStep"},
                                      {240, "GetMaState"},
                                      {250, "input 10CE:EB6F/0 04 00 07 00 00 00"},
                                      {250, "KeyBoardProc(256, 7)"},
                                      {255, "input 10CE:EB6F/0 04 00 00 00 00 00"},
                                      {255, "KeyBoardProc(257, 0)"},
                                      {320, "GetMaStep"},
                                      {320, frame}, // once after the key events
                                      {320, "GetMaState"},
                                      {400, "GetMaStep"},
                                      {400, "GetMaState"}, // locked since 350: idle
                                      {500, "GetMaState"},
                                      {600, "GetMaState"},
                                      {650, "read failed 10CE:EB6F/0 error 995"},
                                      {650, "close 10CE:EB6F/1"},
                                      {650, "close 10CE:EB6F/0"},
                                  }));
}

TEST_F(PollThreadTest, StopEventEndsAnActivePassAtOnce) {
    activate();
    pendant::StartPollThread(nullptr);
    os::sleep(100);
    pendant::StopWorkers();
    EXPECT_LE(ossim::now(), 110u); // ended by the stop's first look after its 10 ms sleep
    EXPECT_EQ(pendant::pollThread, nullptr);
    EXPECT_EQ(pendant::link().connected, 0);
}

TEST_F(PollThreadTest, MissingStepExportKeepsTheLastStep) {
    activate();
    pendant::hostStep = 9;
    fakehost::stepExported = false;
    pendant::StartPollThread(nullptr);
    os::sleep(100);
    std::vector<ossim::FeatureReport> sent = ossim::featureReports(receiver);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[4], 9);
}

TEST_F(PollThreadTest, PollThreadThatDoesNotEndIsTerminatedAfterAbout2s) {
    fakehost::stateDelayMs = 100000; // the library never returns
    pendant::StartPollThread(nullptr);
    os::sleep(50);
    os::Handle thread = pendant::pollThread;
    pendant::StopWorkers();
    EXPECT_EQ(ossim::now(), 50u + 201 * 10);
    EXPECT_EQ(pendant::pollThread, nullptr);
    EXPECT_EQ(os::waitForSingleObject(thread, 0), os::waitFailed); // its handle is closed
    // A second stop finds nothing left to do.
    const std::size_t mark = ossim::eventCount();
    pendant::StopWorkers();
    EXPECT_EQ(ossim::now(), 2060u);
    EXPECT_EQ(ossim::eventsSince(mark).size(), 0u);
}

TEST_F(PollThreadTest, WithoutStopEventTheActivePassStillTakes80Ms) {
    os::closeHandle(pendant::stopEvent);
    pendant::stopEvent = nullptr;
    activate();
    pendant::StartPollThread(nullptr);
    os::sleep(200);
    std::vector<ossim::FeatureReport> sent = ossim::featureReports(receiver);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].time, 80u);
    EXPECT_EQ(sent[1].time, 160u);
    pendant::StopWorkers();
    pendant::stopEvent = os::createEventA(nullptr, 0, 0, nullptr);
}

} // namespace
