// The pendant link with the program's own library binding and a stand-in ncbridge1 that notes
// every call: a report from the receiver reaches KeyBoardProc through the reader, and the poll
// thread reads the state and the step through the binding and shows the step on the display.
#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/hid_bus.h"
#include "pendant/display.h"
#include "pendant/link.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::uint64_t, std::string>>;

Lines callsAndBus() {
    Lines lines;
    for (const ossim::Event& e : ossim::events()) {
        if (e.kind == ossim::EventKind::note || e.kind == ossim::EventKind::hid) {
            lines.emplace_back(e.time, e.text);
        }
    }
    return lines;
}

TEST(PendantThroughBinding, KeysReachTheLibraryAndTheDisplayShowsItsStep) {
    hostlink::libraryModule = nullptr;
    hostlink::hostWindow = nullptr;
    hostlink::hostThreadId = os::getCurrentThreadId(); // a host is bound
    hostlink::pendantEnabled = 1;
    hostlink::displayStateBits = 0;
    hostlink::mappingActive = 1;
    pendant::lastFrame = {};
    pendant::frameResend = 0;
    pendant::hostStep = 0;
    ossim::HidDevice receiver = ossim::addHidDevice(ossim::pendantReceiver());
    ossim::sendInputReport(receiver, {4, 0, 7, 0, 0, 0}, 100);
    ossim::sendInputReport(receiver, {4, 0, 0, 0, 0, 0}, 110);
    pendant::linkOk = pendant::link().ReopenLink(nullptr);
    pendant::stopEvent = os::createEventA(nullptr, 0, 0, "mxlcd");
    ASSERT_EQ(pendant::StartPollThread(nullptr), 1);
    os::sleep(250);
    pendant::StopWorkers();
    hostlink::FreeLibraryModule();
    os::closeHandle(pendant::stopEvent);
    pendant::stopEvent = nullptr;

    const std::string frame =
        "feature 10CE:EB6F/1 06 FE FD 0E 03 00 00 00"; // the stand-in's step 3
    EXPECT_EQ(callsAndBus(), (Lines{
                                 {0, "open 10CE:EB6F/0"},
                                 {0, "open 10CE:EB6F/1"},
                                 {0, "GetMaState"},
                                 {80, "GetMaStep"},
                                 {80, frame},
                                 {80, "GetMaState"},
                                 {100, "input 10CE:EB6F/0 04 00 07 00 00 00"},
                                 {100, "KeyBoardProc 256 0x7"},
                                 {110, "input 10CE:EB6F/0 04 00 00 00 00 00"},
                                 {110, "KeyBoardProc 257 0x0"},
                                 {160, "GetMaStep"},
                                 {160, frame}, // the change's second send, also the keys' resend
                                 {160, "GetMaState"},
                                 {240, "GetMaStep"},
                                 {240, "GetMaState"},
                                 {250, "read failed 10CE:EB6F/0 error 995"},
                                 {250, "close 10CE:EB6F/1"},
                                 {250, "close 10CE:EB6F/0"},
                             }));
}

} // namespace
