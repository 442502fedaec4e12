// List view (SysListView32): columns and rows of texts. LVM_GETITEMTEXTA works in the memory of
// the list's process: from that process lParam is a real LVITEMA; from another one it is the
// 32-bit address of a 40-byte 32-bit LVITEMA in the list's simulated memory, and the text goes
// to the address that record names.
#include "os/messages.h"
#include "os/sim/controls.h"
#include "os/sim/desktop.h"
#include "os/sim/message_queue.h"
#include "os/sim/process_memory.h"
#include "os/window.h"

#include <algorithm>
#include <cstring>

namespace ossim {

namespace {

// Column headers are kept apart from the rows. Each row holds its cell texts: index 0 is the item
// text and later indexes are subitems. Rows can differ in length, because an inserted row has one
// cell and setting a text widens only that row.
struct ListViewState : ControlState {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // Returns null for any row or column outside what is stored. A negative column is turned away
    // before the unsigned cast, so it cannot wrap to a huge index. For example, with row 0 holding
    // {"a","b"}, cell(0,1) gives "b" and cell(0,2) gives null.
    const std::string* cell(std::size_t row, int column) const {
        if (row >= rows.size() || column < 0 ||
            static_cast<std::size_t>(column) >= rows[row].size()) {
            return nullptr;
        }
        return &rows[row][static_cast<std::size_t>(column)];
    }
};

// Offsets in the 32-bit LVITEMA.
constexpr std::size_t item32Size = 40;
// Each field is a 4-byte little-endian value. The text field holds an address in the list's
// process and the max field holds that buffer's size in bytes.
constexpr std::size_t offSubItem = 8;
constexpr std::size_t offText = 20;
constexpr std::size_t offTextMax = 24;

// The value is built byte by byte, so the host's byte order and the buffer's alignment do not
// matter.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The read from another process: every access goes through the process's live allocations,
// so a bad address or a short block fails without touching anything else.
os::LResult readAcross(World::Lock& lock, const ListViewState& s, os::ProcessId owner,
                       std::size_t row, std::uint32_t itemAddress) {
    // The whole record is read first. If that read fails, the call returns 0 and nothing is
    // written.
    unsigned char item[item32Size];
    if (!readProcessBytes(lock, owner, itemAddress, item, sizeof item)) {
        return 0;
    }
    // The subitem is read as signed, so a negative value is rejected by cell rather than becoming
    // a large index.
    auto column = static_cast<std::int32_t>(le32(item + offSubItem));
    std::uint32_t textAddress = le32(item + offText);
    auto textMax = static_cast<std::int32_t>(le32(item + offTextMax));
    const std::string* text = s.cell(row, column);
    if (text == nullptr || textMax <= 0) {
        return 0;
    }
    // The buffer is the smaller of textMax and the text length plus one. For text "hello" with
    // textMax 3, the buffer is 3 bytes, copyText stores "he" and a zero, and n is 2. With textMax
    // 100, only 6 bytes are built, so the write never exceeds what the text needs.
    std::vector<char> out(static_cast<std::size_t>(
        std::min<std::int64_t>(textMax, static_cast<std::int64_t>(text->size()) + 1)));
    int n = copyText(*text, out.data(), static_cast<int>(out.size()));
    // The write covers the copied bytes and their terminating zero. If the target block is too
    // short, the result is 0 even though a cell was found.
    if (!writeProcessBytes(lock, owner, textAddress, out.data(), static_cast<std::size_t>(n) + 1)) {
        return 0;
    }
    return n;
}

} // namespace

// The world lock is held for every list message this procedure handles. Unknown messages release
// the lock before going to defWindowProcA.
os::LResult OS_WINAPI listViewProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                   os::LParam lParam) {
    World::Lock lock(World::get().mutex);
    Window* w = findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    ListViewState& s = controlOf<ListViewState>(lock, *w);
    switch (message) {
    case os::lvmInsertColumnA: {
        const auto* column = reinterpret_cast<const os::LvColumnA*>(lParam);
        if (column == nullptr) {
            return -1;
        }
        // A wParam beyond the end appends the column, and the index actually used is returned. For
        // example, with 2 columns and wParam 7, the column goes in at 2 and 2 is returned.
        std::size_t at = std::min(static_cast<std::size_t>(wParam), s.columns.size());
        std::string text =
            (column->mask & os::lvcfText) != 0 && column->pszText != nullptr ? column->pszText : "";
        s.columns.insert(s.columns.begin() + static_cast<std::ptrdiff_t>(at), text);
        return static_cast<os::LResult>(at);
    }
    case os::lvmInsertItemA: {
        const auto* item = reinterpret_cast<const os::LvItemA*>(lParam);
        // Only the item text can start a row, so any nonzero iSubItem fails. A negative iItem is
        // refused before it is cast to unsigned.
        if (item == nullptr || item->iSubItem != 0 || item->iItem < 0) {
            return -1;
        }
        std::size_t at = std::min(static_cast<std::size_t>(item->iItem), s.rows.size());
        std::string text =
            (item->mask & os::lvifText) != 0 && item->pszText != nullptr ? item->pszText : "";
        s.rows.insert(s.rows.begin() + static_cast<std::ptrdiff_t>(at), {text});
        return static_cast<os::LResult>(at);
    }
    case os::lvmSetItemTextA: {
        const auto* item = reinterpret_cast<const os::LvItemA*>(lParam);
        // wParam is the row index, and a missing row is not created. A subitem beyond the row's
        // width pads the row with empty cells: row {"a"} with iSubItem 3 becomes {"a","","","x"}.
        if (item == nullptr || wParam >= s.rows.size() || item->iSubItem < 0) {
            return 0;
        }
        auto& row = s.rows[wParam];
        auto column = static_cast<std::size_t>(item->iSubItem);
        if (row.size() <= column) {
            row.resize(column + 1);
        }
        row[column] = item->pszText != nullptr ? item->pszText : "";
        return 1;
    }
    case os::lvmGetItemTextA: {
        if (lParam == 0) {
            return 0;
        }
        os::ProcessId owner = w->process;
        // Called from another process, lParam is an address in the owner's simulated memory, not a
        // pointer this code can dereference.
        if (senderProcess(lock) != owner) {
            return readAcross(lock, s, owner, wParam,
                              static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam)));
        }
        auto* item = reinterpret_cast<os::LvItemA*>(lParam);
        if (item->pszText == nullptr || item->cchTextMax <= 0) {
            return 0;
        }
        // A missing cell is copied as an empty string, so the caller's buffer receives only a
        // terminating zero.
        const std::string* text = s.cell(wParam, item->iSubItem);
        return copyText(text != nullptr ? *text : std::string(), item->pszText, item->cchTextMax);
    }
    default:
        lock.unlock();
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace ossim
