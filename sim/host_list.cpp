// Fills the parameter window's list view: three columns (number, name, value) and a row per
// parameter, from the host's parameter table.
#include "sim/host_state.h"

#include "os/messages.h"
#include "os/window.h"

#include <string>

namespace simhost {

namespace {

// The list view's item and column records as the platform lays them out in the host's own
// process (LVITEMA, LVCOLUMNA).
struct ListItem {
    unsigned mask;
    int iItem;
    int iSubItem;
    unsigned state;
    unsigned stateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    os::LParam lParam;
    int iIndent;
};

struct ListColumn {
    unsigned mask;
    int fmt;
    int cx;
    char* pszText;
    int cchTextMax;
    int iSubItem;
};

} // namespace

void fillParameterList(os::Hwnd list) {
    HostState& s = host();
    if (s.parameterRows == 0) {
        const char* titles[3] = {"序号", "参数", "值"};
        for (int column = 0; column < 3; ++column) {
            std::string title = titles[column];
            ListColumn c{os::lvcfText | os::lvcfWidth, 0, 80, title.data(), 0, column};
            os::sendMessageA(list, os::lvmInsertColumnA, static_cast<os::WParam>(column),
                             reinterpret_cast<os::LParam>(&c));
        }
    }
    int rows = 0;
    for (const auto& [key, value] : s.parameters) {
        rows = key.first + 1 > rows ? key.first + 1 : rows;
    }
    for (; s.parameterRows < rows; ++s.parameterRows) {
        std::string empty;
        ListItem item{os::lvifText, s.parameterRows, 0, 0, 0, empty.data(), 0, 0, 0, 0};
        os::sendMessageA(list, os::lvmInsertItemA, 0, reinterpret_cast<os::LParam>(&item));
    }
    for (const auto& [key, value] : s.parameters) {
        std::string text = value;
        ListItem item{os::lvifText, key.first, key.second, 0, 0, text.data(), 0, 0, 0, 0};
        os::sendMessageA(list, os::lvmSetItemTextA, static_cast<os::WParam>(key.first),
                         reinterpret_cast<os::LParam>(&item));
    }
}

} // namespace simhost
