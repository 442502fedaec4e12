// Reading a host's list view from another process: the item record and the text live in the
// host's simulated memory, and a record or text block that is not wholly inside one live
// allocation makes the read fail without writing anywhere.
#include "os/messages.h"
#include "os/process.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The rights needed to allocate, read and write in the host; query rights are not requested.
constexpr os::Dword vmAccess = os::processVmOperation | os::processVmRead | os::processVmWrite;

// Simulated allocations sit at 32-bit addresses, so the pointer is cut to 32 bits here and at()
// widens it back; the round trip holds only for such addresses.
std::uint32_t addressOf(void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

void* at(std::uint32_t address) {
    return reinterpret_cast<void*>(std::uintptr_t{address});
}

// Stores v low byte first, so the record has the 32-bit field layout whatever this process's
// pointer size.
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

struct HostList : testing::Test {
    void SetUp() override {
        contract::registerRecordingClass();
        host = ossim::createProcess("C:\\NcStudio\\NcStudio.exe");
        // The list is built on its own UI thread moved into the host process, so its window
        // belongs to the host; only row 19's column 2 holds non-ASCII text.
        ui = std::make_unique<contract::UiThread>([this] {
            ossim::enterProcess(host);
            os::Hwnd window = contract::makeTopLevel("参数");
            list = contract::makeChild(window, "SysListView32", "", 1);
            for (int row = 0; row < 20; ++row) {
                std::string name = "p" + std::to_string(row);
                os::LvItemA item{};
                item.mask = os::lvifText;
                item.iItem = row;
                item.pszText = name.data();
                os::sendMessageA(list, os::lvmInsertItemA, 0, reinterpret_cast<os::LParam>(&item));
                std::string value = row == 19 ? "12.500 毫米" : std::to_string(row);
                item.iSubItem = 2;
                item.pszText = value.data();
                os::sendMessageA(list, os::lvmSetItemTextA, static_cast<os::WParam>(row),
                                 reinterpret_cast<os::LParam>(&item));
            }
        });
        process = os::openProcess(vmAccess, 0, host);
        itemBlock = alloc(40);
        textBlock = alloc(64);
        // Filling the text block with 'Z' shows exactly how many bytes a reply wrote and where its
        // terminator landed.
        fill(textBlock, 64);
    }
    void TearDown() override { ui.reset(); }

    std::uint32_t alloc(std::size_t size) {
        return addressOf(os::virtualAllocEx(process, nullptr, size, os::memCommit | os::memReserve,
                                            os::pageReadWrite));
    }
    void fill(std::uint32_t block, std::size_t size) {
        std::string z(size, 'Z');
        os::writeProcessMemory(process, at(block), z.data(), size, nullptr);
    }
    // Writes a 32-bit LVITEMA (40 bytes) at `where`, `size` bytes of it, and asks for `row`.
    os::LResult ask(std::uint32_t where, std::size_t size, int row, int column, std::uint32_t text,
                    int textMax) {
        // Offsets of the 32-bit LVITEMA fields: mask at 0, iItem at 4, iSubItem at 8, pszText at
        // 20, cchTextMax at 24; writing only size bytes lets a case leave the record short.
        unsigned char item[40] = {};
        put32(item + 0, os::lvifText);
        put32(item + 4, static_cast<std::uint32_t>(row));
        put32(item + 8, static_cast<std::uint32_t>(column));
        put32(item + 20, text);
        put32(item + 24, static_cast<std::uint32_t>(textMax));
        os::writeProcessMemory(process, at(where), item, size, nullptr);
        // The LParam is the record's address in the host, not in this process; the reply is the
        // count of bytes copied.
        return os::sendMessageA(list, os::lvmGetItemTextA, static_cast<os::WParam>(row),
                                static_cast<os::LParam>(where));
    }
    std::string textAt(std::uint32_t block, std::size_t size) {
        std::string out(size, '\0');
        os::readProcessMemory(process, at(block), out.data(), size, nullptr);
        return out;
    }

    os::ProcessId host = 0;
    os::Hwnd list = nullptr;
    std::unique_ptr<contract::UiThread> ui;
    os::Handle process = nullptr;
    std::uint32_t itemBlock = 0;
    std::uint32_t textBlock = 0;
};

TEST_F(HostList, TextOfACellLandsInTheHostsMemory) {
    ASSERT_NE(itemBlock, 0U);
    const std::string value = "12.500 毫米";
    EXPECT_EQ(ask(itemBlock, 40, 19, 2, textBlock, 64), static_cast<os::LResult>(value.size()));
    // Two bytes past the text are read: the terminator, then a 'Z' the reply did not touch.
    EXPECT_EQ(textAt(textBlock, value.size() + 2), value + '\0' + 'Z');

    // Truncated to cchTextMax - 1, never half a character.
    fill(textBlock, 64);
    // With cchTextMax 9 at most 8 bytes fit before the terminator; the character after '12.500 '
    // takes more than one byte and would not fit whole, so 7 bytes are copied and 7 is returned.
    EXPECT_EQ(ask(itemBlock, 40, 19, 2, textBlock, 9), 7);
    EXPECT_EQ(textAt(textBlock, 9), std::string("12.500 ") + '\0' + 'Z');
    // Row 18 holds '18', which fits whole: 2 is returned and the terminator lands at offset 2.
    EXPECT_EQ(ask(itemBlock, 40, 18, 2, textBlock, 64), 2);
    EXPECT_EQ(textAt(textBlock, 3), std::string("18") + '\0');
}

TEST_F(HostList, BadRequestsReadNothingAndWriteNothing) {
    std::uint32_t smallItem = alloc(20);
    std::uint32_t smallText = alloc(4);
    fill(smallText, 4);
    struct Case {
        const char* what;
        std::uint32_t item;
        std::size_t itemBytes;
        int row;
        int column;
        std::uint32_t text;
        int textMax;
    };
    // Every case must return 0 and leave both text blocks all 'Z': a row or column out of range,
    // no room for text, or a record or text not wholly inside one live block.
    const Case cases[] = {
        {"row past the end", itemBlock, 40, 25, 2, textBlock, 64},
        {"column past the end", itemBlock, 40, 19, 7, textBlock, 64},
        {"no room for text", itemBlock, 40, 19, 2, textBlock, 0},
        {"item block too small", smallItem, 20, 19, 2, textBlock, 64},
        {"item outside any block", itemBlock + 0x100000, 0, 19, 2, textBlock, 64},
        {"text block smaller than announced", itemBlock, 40, 19, 2, smallText, 64},
        {"text outside any block", itemBlock, 40, 19, 2, 0x10, 64},
    };
    // Both text blocks are checked after every case, so a write into either one shows up under the
    // case's name.
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.item, c.itemBytes, c.row, c.column, c.text, c.textMax), 0) << c.what;
        EXPECT_EQ(textAt(textBlock, 64), std::string(64, 'Z')) << c.what;
        EXPECT_EQ(textAt(smallText, 4), "ZZZZ") << c.what;
    }
}

} // namespace
