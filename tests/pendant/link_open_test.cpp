// Finding and opening the receiver: which HID interfaces are examined, opened, kept and closed,
// and what a failing set-up call leaves behind.
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "tests/pendant/pendant_fixture.h"

#include <functional>

namespace {

using namespace pendanttest;

// Only the product id varies; the vendor 0x10CE is the one the receiver labels in the log carry.
ossim::HidDeviceSpec device(std::uint16_t product, std::vector<ossim::HidInterfaceSpec> interfaces,
                            std::string name = "") {
    return ossim::HidDeviceSpec{0x10CE, product, std::move(interfaces), std::move(name), true};
}

// Judging by the cases, the first two fields tell the input and feature interfaces apart and the
// third marks an interface as in use; `other` matches neither.
const ossim::HidInterfaceSpec input{6, 0, false};
const ossim::HidInterfaceSpec feature{0, 8, false};
const ossim::HidInterfaceSpec other{4, 0, false};

// `result` is what OpenLink must return, `interfaceCount` how many interfaces the link keeps, and
// `log` the exact bus and note lines expected.
struct OpenCase {
    const char* name;
    std::function<void()> setUp;
    int result;
    int interfaceCount;
    Lines log;
};

// Time 0, because each case opens before any virtual time passes.
Lines opened(const std::string& label) {
    return {{0, "open " + label}};
}

Lines openedAndClosed(const std::string& label) {
    return {{0, "open " + label}, {0, "close " + label}};
}

// Takes `a` by value so that chained sums append to a copy and leave their operands alone.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 25 interfaces of another device, each opened and closed again, before the receiver.
Lines twentyFiveOthers() {
    Lines lines;
    for (int i = 0; i < 25; ++i) {
        lines = lines + openedAndClosed("mouse/" + std::to_string(i));
    }
    return lines;
}

// Each case starts from a reset world, opens once, and checks the result, the kept interfaces, the
// reader, the log and that nothing leaks after the close.
TEST_F(PendantTest, OpenExaminesAtMostTwentyFiveInterfacesAndKeepsTheFirstTwoMatches) {
    const std::string in = "10CE:EB6F/0";
    const std::string out = "10CE:EB6F/1";
    // The stock receiver shows up as interfaces /0 (input) and /1 (feature) in the expected logs.
    auto receiver = [] { ossim::addHidDevice(ossim::pendantReceiver()); };
    auto mouse = [] {
        ossim::addHidDevice(ossim::HidDeviceSpec{0x046D, 0xC077, {other}, "mouse", true});
    };
    const OpenCase cases[] = {
        {"receiver", receiver, 1, 2, opened(in) + opened(out)},
        {"wrong product id is opened and closed",
         [&] {
             // The product id is checked only after the open, so each wrong interface appears as
             // an open followed at once by a close.
             ossim::addHidDevice(device(0x1234, {input, feature}));
             receiver();
         },
         1, 2,
         openedAndClosed("10CE:1234/0") + openedAndClosed("10CE:1234/1") + opened(in) +
             opened(out)},
        {"input interface alone", [] { ossim::addHidDevice(device(0xEB6F, {input})); }, 1, 1,
         opened(in)},
        {"feature interface listed first",
         [] {
             ossim::addHidDevice(device(0xEB6F, {feature, input}));
         },
         1, 2, opened(in) + opened(out)},
        {"feature interface alone counts as absent",
         [] { ossim::addHidDevice(device(0xEB6F, {feature})); }, 0, 0, openedAndClosed(in)},
        {"interface of neither length is passed over",
         [] {
             // Labels go by position, so here `in` names the other interface, which is opened and
             // closed, while /1 and /2 are the ones kept.
             ossim::addHidDevice(device(0xEB6F, {other, input, feature}));
         },
         1, 2, openedAndClosed(in) + opened(out) + opened("10CE:EB6F/2")},
        {"the 26th interface is never examined",
         [&] {
             // 25 interfaces use up the limit, so the receiver, listed after them, is never opened
             // and the open fails.
             ossim::addHidDevice(ossim::HidDeviceSpec{
                 0x046D, 0xC077, std::vector<ossim::HidInterfaceSpec>(25, other), "mouse", true});
             receiver();
         },
         0, 0, twentyFiveOthers()},
        {"a second receiver is not opened",
         [&] {
             // Once both interfaces of the first receiver are kept, the second receiver is not
             // opened at all.
             receiver();
             ossim::addHidDevice(device(0xEB6F, {input, feature}, "second"));
         },
         1, 2, opened(in) + opened(out)},
        {"an interface in use is skipped",
         [&] {
             // The in-use interface leaves no line in the log: it is passed over before anything
             // is opened.
             ossim::addHidDevice(
                 ossim::HidDeviceSpec{0x046D, 0xC077, {{4, 0, true}}, "mouse", true});
             receiver();
         },
         1, 2, opened(in) + opened(out)},
        {"no device information set",
         [&] {
             receiver();
             // A failing set-up call opens nothing and logs nothing, and the open reports 0.
             ossim::failCalls("setupDiGetClassDevsA", 1);
         },
         0,
         0,
         {}},
        {"enumeration fails",
         [&] {
             receiver();
             ossim::failCalls("setupDiEnumDeviceInterfaces", 1);
         },
         0,
         0,
         {}},
        {"interface detail fails after the first",
         [&] {
             ossim::addHidDevice(device(0xEB6F, {input, feature}));
             ossim::failCalls("setupDiGetDeviceInterfaceDetailA", -1);
         },
         0,
         0,
         {}},
        {"unreadable attributes end the enumeration",
         [&] {
             mouse();
             receiver();
             // One unreadable attribute ends the whole enumeration: the mouse is closed again and
             // the receiver behind it is never reached.
             ossim::failCalls("hidDGetAttributes", 1);
         },
         0, 0, openedAndClosed("mouse/0")},
        {"unreadable capabilities skip the interface",
         [&] {
             receiver();
             ossim::failCalls("hidPGetCaps", 1);
         },
         0, 0, openedAndClosed(in) + openedAndClosed(out)},
        {"no reader thread",
         [&] {
             receiver();
             // Without a reader both kept handles are closed, the feature interface before the
             // input one.
             ossim::failCalls("createThread", 1);
         },
         0, 0, opened(in) + opened(out) + Lines{{0, "close " + out}, {0, "close " + in}}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ossim::resetWorld();
        c.setUp();
        pendant::PendantLink link;
        EXPECT_EQ(link.OpenLink(), c.result);
        EXPECT_EQ(static_cast<int>(link.interfaceCount), c.interfaceCount);
        // A reader thread exists exactly when the open succeeded.
        EXPECT_EQ(link.readerThreadId != 0, c.result == 1);
        EXPECT_EQ(link.inputOpen(), c.result == 1);
        EXPECT_EQ(busLog(), c.log);
        // Nothing of the enumeration is left behind, and nothing of the link after its close.
        EXPECT_EQ(ossim::liveDeviceInfoSets(), 0);
        EXPECT_EQ(ossim::livePreparsedData(), 0);
        // Faults are cleared before the close so that its calls run normally.
        ossim::clearFaults();
        link.CloseLink();
        // Checks every device id a case can have added.
        for (ossim::HidDevice d = 1; d <= 3; ++d) {
            EXPECT_EQ(ossim::openHidHandles(d), 0);
        }
        EXPECT_EQ(link.readerThreadId, 0u);
    }
}

// A second open with both interfaces held returns 1 at once, keeps the same reader and touches the
// bus not at all.
TEST_F(PendantTest, OpenWhileOpenReturnsAtOnceUnlessOnlyTheInputInterfaceIsOpen) {
    ossim::addHidDevice(ossim::pendantReceiver());
    pendant::PendantLink link;
    ASSERT_EQ(link.OpenLink(), 1);
    const os::ThreadId reader = link.readerThreadId;
    // Only events after this mark are compared, so the first open's lines do not count.
    const std::size_t mark = ossim::eventCount();
    EXPECT_EQ(link.OpenLink(), 1);
    EXPECT_EQ(link.EnsureLinkOpen(), 1);
    EXPECT_EQ(link.readerThreadId, reader);
    EXPECT_EQ(busLog(mark), Lines{});
    link.CloseLink();

    // With the input interface alone the open starts over: the reader is stopped, the handle
    // closed, the receiver found again with a new reader.
    ossim::resetWorld();
    ossim::addHidDevice(device(0xEB6F, {input}));
    ASSERT_EQ(link.OpenLink(), 1);
    const os::ThreadId first = link.readerThreadId;
    // One millisecond lets the reader block in its read, so the reopen's cancel shows as error
    // 995, the aborted operation.
    os::sleep(1); // the reader is waiting for a report
    EXPECT_EQ(link.OpenLink(), 1);
    EXPECT_NE(link.readerThreadId, first);
    EXPECT_EQ(busLog(), (Lines{{0, "open 10CE:EB6F/0"},
                               {1, "read failed 10CE:EB6F/0 error 995"},
                               {1, "close 10CE:EB6F/0"},
                               {1, "open 10CE:EB6F/0"}}));
    link.CloseLink();
}

} // namespace
