// Fills the parameter window's list view: three columns (number, name, value) and a row per
// parameter, from the host's parameter table.
#include "sim/host_state.h"

#include "os/messages.h"
#include "os/window.h"

#include <string>

namespace simhost {

// Columns are inserted only while parameterRows is 0, that is on the first fill after the window
// was built or after closeDialog reset the count; later calls only add rows and rewrite texts.
void fillParameterList(os::Hwnd list) {
    HostState& s = host();
    if (s.parameterRows == 0) {
        const char* titles[3] = {"序号", "参数", "值"};
        for (int column = 0; column < 3; ++column) {
            std::string title = titles[column];
            os::LvColumnA c{};
            c.mask = os::lvcfText | os::lvcfWidth;
            c.cx = 80;
            c.pszText = title.data();
            c.iSubItem = column;
            os::sendMessageA(list, os::lvmInsertColumnA, static_cast<os::WParam>(column),
                             reinterpret_cast<os::LParam>(&c));
        }
    }
    // The row count is one past the largest row index among the keys, e.g. keys in rows 0 and 4
    // give 5 rows even though rows 1 to 3 have no entries.
    int rows = 0;
    for (const auto& [key, value] : s.parameters) {
        rows = key.first + 1 > rows ? key.first + 1 : rows;
    }
    for (; s.parameterRows < rows; ++s.parameterRows) {
        std::string empty;
        os::LvItemA item{};
        item.mask = os::lvifText;
        item.iItem = s.parameterRows;
        item.pszText = empty.data();
        os::sendMessageA(list, os::lvmInsertItemA, 0, reinterpret_cast<os::LParam>(&item));
    }
    // Each entry's text goes to its row (key.first) and column (key.second); the local copy
    // supplies a writable buffer that lives through the send.
    for (const auto& [key, value] : s.parameters) {
        std::string text = value;
        os::LvItemA item{};
        item.mask = os::lvifText;
        item.iItem = key.first;
        item.iSubItem = key.second;
        item.pszText = text.data();
        os::sendMessageA(list, os::lvmSetItemTextA, static_cast<os::WParam>(key.first),
                         reinterpret_cast<os::LParam>(&item));
    }
}

} // namespace simhost
