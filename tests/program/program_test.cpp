// The program end to end: NcStudio found in the foreground and bound, pendant keys turned into
// NcStudio's messages, the display fed back, a dialog shown on the display, and a receiver
// pulled out and plugged in again during a held jog.
#include "tests/program/program_fixture.h"

#include "sim/host_tree.h"

namespace programtest {
namespace {

using Lines = std::vector<std::string>;
using Frames = std::vector<std::pair<std::uint64_t, int>>;

// Step code 4 (1 mm) is what the simulated NcStudio shows at start.
TEST_F(ProgramTest, NcStudioInFrontIsBoundAndKeysBecomeItsMessages) {
    startHost(2, version85);
    startProgram();
    key(2000, 2);
    key(2300, 0);
    key(3000, 4);
    key(3300, 0);
    statusChecks(9);

    EXPECT_EQ(hostlink::hostWindow.load(), w.main);
    EXPECT_EQ(hostlink::hostThreadId.load(), host->threadId());
    EXPECT_EQ(hostlink::hostVersionFlag, 1);
    EXPECT_EQ(hostlink::mappingActive.load(), 1);
    const Lines expected = {
        // installhook at the first check brings the jog panel forward (Ctrl+2).
        "0.400 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYDOWN  "
        "w=0x32 l=0xC0030001  [Ctrl]",
        "0.420 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYUP  "
        "w=0x32 l=0xC0030001  [Ctrl]",
        // The mapping on from the second check: the poll reads the step.
        "0.980 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYDOWN  "
        "w=0x32 l=0xC0030001  [Ctrl]",
        "1.000 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYUP  "
        "w=0x32 l=0xC0030001  [Ctrl]",
        // Key 2 with NcStudio idle: F9 starts it.
        "2.000 s  hid    input 10CE:EB6F/0 04 00 02 00 00 00",
        "2.000 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYDOWN  "
        "w=0x78 l=0x0",
        "2.000 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYUP  "
        "w=0x78 l=0x0",
        "2.300 s  hid    input 10CE:EB6F/0 04 00 00 00 00 00",
        // Key 4 pauses by version 8's command id: SetVer(1) came before the binding.
        "3.000 s  hid    input 10CE:EB6F/0 04 00 04 00 00 00",
        "3.000 s  post   AfxControlBar42 \"\" #59419  WM_COMMAND  w=0x8046 l=0x8046",
        "3.300 s  hid    input 10CE:EB6F/0 04 00 00 00 00 00",
    };
    const Lines seen = traffic(0);
    EXPECT_EQ(joined(Lines(seen.begin() + std::min<std::size_t>(2, seen.size()), seen.end())),
              printed(expected));
    // The display: step 1 mm (4), sent twice once the mapping is on, then once after each key
    // event.
    EXPECT_EQ(framesPerKeyEvent(0), (std::vector<int>{2, 1, 1, 1, 1}));
    for (const auto& [time, bits] : frames()) {
        EXPECT_EQ(bits, 0x04) << time;
    }
}

// No host is bound while the receiver is absent, even with NcStudio in front; plugged in, the
// next status check opens it and the one after binds NcStudio.
TEST_F(ProgramTest, NoBindingWhileTheReceiverIsAbsent) {
    ossim::unplugHidDevice(receiver);
    startHost(2, version85);
    startProgram();
    EXPECT_EQ(pendant::link().connected.load(), 0);
    statusChecks(3);
    EXPECT_EQ(hostlink::hostWindow.load(), nullptr);
    EXPECT_EQ(hostlink::hostThreadId.load(), 0u);
    const std::size_t mark = ossim::eventCount();
    ossim::plugHidDevice(receiver);
    statusChecks(1);
    EXPECT_EQ(hostlink::hostWindow.load(), w.main);
    EXPECT_EQ(
        joined(traffic(mark)),
        printed(Lines{
            "1.200 s  hid    plugged 10CE:EB6F",
            "1.600 s  hid    open 10CE:EB6F/0",
            "1.600 s  hid    open 10CE:EB6F/1",
            // installhook in the same check brings the jog panel forward.
            "1.600 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYDOWN  "
            "w=0x32 l=0xC0030001  [Ctrl]",
            "1.620 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  WM_KEYUP  "
            "w=0x32 l=0xC0030001  [Ctrl]",
        }));
}

// A key posted to the main window (WM_PENDANT_KEY) is forwarded on the user-interface thread
// while the reader thread is attached to NcStudio's: key 3 from idle is Shift+F9, and NcStudio
// must see Shift down on its own thread, so this thread too is attached for its call.
TEST_F(ProgramTest, PostedKeyCarriesItsModifierWhileTheReaderIsAttached) {
    startHost(2, version85);
    startProgram();
    key(1500, 0); // the reader forwards (and attaches) first
    statusChecks(5);
    ASSERT_EQ(simhost::counters().starts, 0);
    hostlink::ForwardKeyEvent(256, 3);
    hostlink::ForwardKeyEvent(257, 0);
    os::sleep(100);
    EXPECT_EQ(simhost::counters().starts, 1);
    EXPECT_EQ(simhost::counters().shiftStarts, 1);
}

// A Yes/No box of NcStudio in front sets display bit 7 (seen by the check at 2.0 s); confirmed
// from the pendant at 2.1 s, it closes, and the bit falls with the host state: at the first
// check after with NcStudio's main window in front again (it counts the hold-off down too), or
// at the second with another program's window in front.
TEST_F(ProgramTest, RecognisedDialogSetsBit7UntilTheHostStateFallsBack) {
    struct Case {
        const char* inFront;
        std::uint64_t cleared; // time of the frame without bit 7
    };
    const Case cases[] = {{"NcStudio", 2480}, {"another program", 2880}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inFront);
        if (host) {
            TearDown();
            ossim::resetWorld();
            receiver = ossim::addHidDevice(ossim::pendantReceiver());
            discovery = {};
            SetUp();
        }
        startHost(2, version85);
        startProgram();
        statusChecks(4);
        os::Hwnd box = simhost::openMessageBox(simhost::MessageBoxKind::yesNo, "确定回零吗?");
        os::setForegroundWindow(box);
        key(2100, 22); // confirm: Yes
        key(2200, 0);
        statusChecks(1);
        os::sleep(300);
        ASSERT_EQ(os::isWindow(box), 0);
        // The window that comes to the front when the box is gone.
        os::Hwnd next = w.main;
        if (std::string(c.inFront) != "NcStudio") {
            next = os::createWindowExA(0, "#32770", "记事本", os::wsPopup | os::wsVisible, 0, 0, 10,
                                       10, nullptr, 0, nullptr, nullptr);
        }
        os::setForegroundWindow(next);
        statusChecks(4, 100);
        // A change goes out twice, a key event's resend once.
        const Frames expected = {
            {2080, 0x84}, {2160, 0x84}, {2240, 0x84}, {c.cleared, 0x04}, {c.cleared + 80, 0x04}};
        EXPECT_EQ(frames(1500), expected);
        EXPECT_EQ(hostlink::displayStateBits.load(), 0);
    }
}

// The receiver pulled out while a continuous jog is held: the read fails and the link closes,
// the held jog button is let up by the library's quiet polls (no key release ever comes), and
// the link is open again at the first status check after the receiver is back.
TEST_F(ProgramTest, UnplugDuringAHeldContinuousJog) {
    startHost(2, version85);
    startProgram();
    key(1500, 26); // continuous jog mode
    key(1600, 0);
    key(2000, 51); // Z+ held
    statusChecks(5);
    const std::size_t mark = ossim::eventCount();
    ossim::unplugHidDevice(receiver);
    statusChecks(3);
    EXPECT_EQ(pendant::link().connected.load(), 0);
    ossim::plugHidDevice(receiver);
    key(3900, 2);
    key(4200, 0);
    statusChecks(3);
    EXPECT_EQ(pendant::link().connected.load(), 1);
    // The held button is let up on the eighth quiet poll since the press at 2.02 s; the polls
    // are 80 ms apart while the link is up and 100 ms once it is down, and where the poll
    // thread stood at the unplug depends on the schedule.
    Lines seen = traffic(mark);
    Lines releases;
    std::erase_if(seen, [&](const std::string& line) {
        const bool release = line.find("WM_LBUTTONUP") != std::string::npos;
        if (release) {
            releases.push_back(line.substr(line.find("post")));
        }
        return release;
    });
    EXPECT_EQ(releases, (Lines{"post   Button \"Z+\" #0  WM_LBUTTONUP  w=0x1 l=0x0",
                               "post   Button \"Z-\" #0  WM_LBUTTONUP  w=0x1 l=0x0"}));
    for (const ossim::Event& e : ossim::eventsSince(mark)) {
        if (e.kind == ossim::EventKind::post && e.message == os::wmLButtonUp) {
            EXPECT_GE(e.time, 2020u + 8 * 80);
            EXPECT_LE(e.time, 2020u + 9 * 100);
        }
    }
    EXPECT_EQ(joined(seen),
              printed(Lines{
                  "2.060 s  hid    unplugged 10CE:EB6F",
                  "2.060 s  hid    read failed 10CE:EB6F/0 error 1167",
                  "2.060 s  hid    close 10CE:EB6F/1",
                  "2.060 s  hid    close 10CE:EB6F/0",
                  "3.260 s  hid    plugged 10CE:EB6F",
                  "3.660 s  hid    open 10CE:EB6F/0",
                  "3.660 s  hid    open 10CE:EB6F/1",
                  // Keys reach NcStudio again.
                  "3.900 s  hid    input 10CE:EB6F/0 04 00 02 00 00 00",
                  "3.900 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  "
                  "WM_KEYDOWN  w=0x78 l=0x0",
                  "3.900 s  post   AfxFrameOrView42 \"NcStudio V8.5 - 雕刻机控制系统\"  "
                  "WM_KEYUP  w=0x78 l=0x0",
                  "4.200 s  hid    input 10CE:EB6F/0 04 00 00 00 00 00",
              }));
    // Continuous mode (7) on the display again: nothing while the receiver was gone, then one
    // frame after each key event.
    EXPECT_EQ(framesPerKeyEvent(mark), (std::vector<int>{0, 1, 1}));
    for (const auto& [time, bits] : frames(2100)) {
        EXPECT_GT(time, 3660u);
        EXPECT_EQ(bits, 0x07) << time;
    }
}

} // namespace
} // namespace programtest
