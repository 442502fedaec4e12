#include "ncbridge/actions/parameter_read.h"

#include "ncbridge/actions/coordinate_dialogs.h"
#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/frame/key_lparam.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/process.h"
#include "os/window.h"

#include <cstdint>
#include <cstring>

namespace ncbridge {

namespace {

constexpr const char* parameterCaption = "参数";
constexpr int liftRow = 19;
constexpr int liftRowFallback = 18;
constexpr int valueColumn = 2;

// The host is a 32-bit program: its list view reads a 32-bit LVITEMA of 40 bytes, whatever our
// own pointer size is.
constexpr std::size_t itemSize = 40;
constexpr std::size_t offItem = 4;
constexpr std::size_t offSubItem = 8;
constexpr std::size_t offText = 20;
constexpr std::size_t offTextMax = 24;

void put32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// The two blocks in the host's memory that one list-view request uses.
struct RemoteBlocks {
    os::Handle process;
    void* item;
    void* text;
};

// Asks the list for the text of (row, column 2) into the host's text block and copies it into
// textBuffer. False, with textBuffer not to be used, when any step fails.
bool readCell(os::Hwnd list, const RemoteBlocks& blocks, int row) {
    unsigned char item[itemSize] = {};
    put32(item + offItem, static_cast<std::uint32_t>(row));
    put32(item + offSubItem, valueColumn);
    put32(item + offText,
          static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(blocks.text)));
    put32(item + offTextMax, text::windowTextSize);
    // Without our record in place the list would read whatever the block holds.
    if (!os::writeProcessMemory(blocks.process, blocks.item, item, sizeof item, nullptr)) {
        return false;
    }
    if (os::sendMessageA(list, os::lvmGetItemTextA, static_cast<os::WParam>(row),
                         reinterpret_cast<os::LParam>(blocks.item)) == 0) {
        return false;
    }
    if (!os::readProcessMemory(blocks.process, blocks.text, textBuffer, sizeof textBuffer,
                               nullptr)) {
        return false;
    }
    // The block is the host's: nothing guarantees a terminating zero in it.
    textBuffer[text::windowTextSize - 1] = '\0';
    return true;
}

bool startsWithDigit(const char* text) {
    return text[0] >= '0' && text[0] <= '9';
}

void readLiftCell(os::Hwnd list, const RemoteBlocks& blocks) {
    if (!readCell(list, blocks, liftRow)) {
        return; // not cached: the next key 8 opens the parameter window again
    }
    state.paramValue = parseSignedNumber(textBuffer);
    if (!startsWithDigit(textBuffer) && readCell(list, blocks, liftRowFallback)) {
        state.paramValue = parseSignedNumber(textBuffer);
    }
    state.paramValueCached = 1;
}

void readFromList(os::Hwnd list) {
    if (list == nullptr) {
        return;
    }
    os::ProcessId processId = 0;
    os::getWindowThreadProcessId(list, &processId);
    os::Handle process = os::openProcess(
        os::processVmOperation | os::processVmRead | os::processVmWrite, 0, processId);
    if (process == nullptr) {
        return;
    }
    const RemoteBlocks blocks{
        process,
        os::virtualAllocEx(process, nullptr, itemSize, os::memCommit, os::pageReadWrite),
        os::virtualAllocEx(process, nullptr, text::windowTextSize, os::memCommit,
                           os::pageReadWrite),
    };
    if (blocks.item != nullptr && blocks.text != nullptr) {
        readLiftCell(list, blocks);
    }
    // Whatever failed, nothing stays behind in the host's memory.
    if (blocks.item != nullptr) {
        os::virtualFreeEx(process, blocks.item, 0, os::memRelease);
    }
    if (blocks.text != nullptr) {
        os::virtualFreeEx(process, blocks.text, 0, os::memRelease);
    }
    os::closeHandle(process);
}

} // namespace

void readParameterLiftHeight() {
    os::postMessageA(state.hostMainWindow, os::wmSysKeyDown, 'O', menuKeyLParam);
    os::sleep(20);
    tapKey(state.hostMainWindow, 'R');
    os::Hwnd window = waitForDialog(parameterCaption);
    if (window == nullptr) {
        return;
    }
    // The operator should not see the window flash up.
    os::showWindow(window, os::swHide);
    readFromList(findChild(window, nullptr, "SysListView32", nullptr));
    os::postMessageA(window, os::wmClose, 0, 0);
}

} // namespace ncbridge
