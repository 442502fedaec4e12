// Printing of the event log: one readable UTF-8 line per entry, GBK texts converted.
#include "os/kernel.h"
#include "os/messages.h"
#include "os/module.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"

#include <gtest/gtest.h>

namespace {

// The UTF-8 form of a literal, whatever the narrow execution character set.
std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Sleeping 1020 ms of virtual time makes the entry print as "1.020 s". The line shows kind, label,
// message name, both parameters in hex and the modifiers in brackets.
TEST(EventPrint, MessageLineShowsTimeKindWindowMessageParametersAndModifiers) {
    os::sleep(1020);
    {
        // record takes the world lock held by the caller, so the entry is added under the same
        // lock the simulation uses.
        ossim::World::Lock lock(ossim::World::get().mutex);
        ossim::Event e;
        e.kind = ossim::EventKind::post;
        e.text = "Button \"X+\" #1001";
        e.message = os::wmLButtonDown;
        e.wParam = os::mkLButton;
        e.modifiers = "Ctrl";
        ossim::record(lock, e);
    }
    auto log = ossim::events();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(ossim::describe(log[0]),
              "  1.020 s  post   Button \"X+\" #1001  WM_LBUTTONDOWN  w=0x1 l=0x0  [Ctrl]");
}

TEST(EventPrint, GbkCaptionPrintsAsUtf8) {
    // Narrow literals are GBK bytes in these sources.
    std::string caption = "#32770 \"坐标设置\" #0";
    // 7 bytes for "#32770 ", 8 for four two-byte characters, 3 for " #0" and 2 for the quotes make
    // 20. In UTF-8 those four characters would take 12 bytes, giving 24.
    ASSERT_EQ(caption.size(), 7u + 8u + 3u + 2u);
    ossim::note(caption);
    auto log = ossim::events();
    ASSERT_EQ(log.size(), 1u);
    // formatEvents converts to UTF-8 and ends each entry with a newline. The exact log size and
    // the 0.000 s time depend on each test starting with an empty log and the clock at zero.
    EXPECT_EQ(ossim::formatEvents(log), utf8(u8"  0.000 s  note   #32770 \"坐标设置\" #0\n"));
}

TEST(EventPrint, BytesThatAreNoGbkCharacterShowInHex) {
    // Bytes that are not GBK characters are written as \x escapes, while valid pairs still
    // convert.
    EXPECT_EQ(ossim::gbkToUtf8("ab\xFF"), "ab\\xFF");
    EXPECT_EQ(ossim::gbkToUtf8("\xD7\xF8z"), utf8(u8"坐z"));
    EXPECT_EQ(ossim::gbkToUtf8("x\xD7"), "x\\xD7"); // a lead byte cut off at the end
}

TEST(EventPrint, MessageNamesCoverThePortsMessages) {
    struct Case {
        unsigned message;
        const char* name;
    };
    const Case cases[] = {
        {os::wmKeyDown, "WM_KEYDOWN"},
        {os::wmCommand, "WM_COMMAND"},
        {os::wmHotKey, "WM_HOTKEY"},
        {os::bmClick, "BM_CLICK"},
        {os::emReplaceSel, "EM_REPLACESEL"},
        {os::tbmSetPos, "TBM_SETPOS"},
        {os::lvmGetItemTextA, "LVM_GETITEMTEXTA"},
        {1387, "0x56B"},
    };
    // Messages without a name print as hex, e.g. 1387 = 0x56B.
    for (const Case& c : cases) {
        EXPECT_EQ(ossim::messageName(c.message), c.name);
    }
}

TEST(EventPrint, ModuleLoadsAreLogged) {
    std::size_t mark = ossim::eventCount();
    // A failed load is logged as one module entry naming the file and "failed".
    EXPECT_EQ(os::loadLibraryA("missing_module.dll"), nullptr);
    auto log = ossim::eventsSince(mark);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(ossim::describe(log[0]), "  0.000 s  module load missing_module.dll failed");
}

} // namespace
