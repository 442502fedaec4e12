// Popup menus and system menus: items kept per menu; showing one is recorded and answered by
// the test's rule.
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/message_queue.h"
#include "os/sim/shell.h"

#include <map>

namespace ossim {

namespace {

// items holds every menu, popup and system alike, keyed by handle value; systemMenus says which of
// them belong to a window. rule answers trackPopupMenu, and cursor is what getCursorPos reports.
struct Menus {
    std::map<std::uintptr_t, std::vector<MenuItem>> items;
    std::map<os::Hwnd, std::uintptr_t> systemMenus;
    // Menu handles start here and step by 0x10 (0x2A0010, 0x2A0020, ...), and none is reused until
    // a reset.
    std::uintptr_t next = 0x2A0010;
    std::function<std::uintptr_t(const MenuShown&)> rule;
    os::Point cursor{0, 0};
};

Menus& menus() {
    static auto* m = new Menus();
    return *m;
}

ResetHook resetMenus([](World::Lock&) { menus() = Menus(); });

// Null for a handle never made or already destroyed.
std::vector<MenuItem>* itemsOf(os::Menu menu) {
    auto it = menus().items.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == menus().items.end() ? nullptr : &it->second;
}

os::Menu newMenu() {
    std::uintptr_t handle = menus().next;
    menus().next += 0x10;
    // operator[] creates the empty item list, which is what makes the handle valid for itemsOf.
    menus().items[handle];
    return reinterpret_cast<os::Menu>(handle);
}

// For example, a checked "Bold", a separator and "Quit" read "[x] Bold | --- | Quit".
std::string describeItems(const std::vector<MenuItem>& items) {
    std::string out;
    for (const MenuItem& item : items) {
        if (!out.empty()) {
            out += " | ";
        }
        if ((item.flags & os::mfSeparator) != 0) {
            out += "---";
            continue;
        }
        out += (item.flags & os::mfChecked) != 0 ? "[x] " : "";
        out += item.text;
    }
    return out;
}

} // namespace

void setMenuRule(std::function<std::uintptr_t(const MenuShown&)> rule) {
    World::Lock lock(World::get().mutex);
    menus().rule = std::move(rule);
}

std::vector<MenuItem> menuItems(os::Menu menu) {
    World::Lock lock(World::get().mutex);
    auto* items = itemsOf(menu);
    return items == nullptr ? std::vector<MenuItem>{} : *items;
}

std::size_t liveMenus() {
    World::Lock lock(World::get().mutex);
    // Counts popup menus only: system menus sit in items too and are subtracted.
    return menus().items.size() - menus().systemMenus.size();
}

void setCursorPos(int x, int y) {
    World::Lock lock(World::get().mutex);
    menus().cursor = os::Point{x, y};
}

} // namespace ossim

namespace os {

using ossim::World;

Menu createPopupMenu() {
    World::Lock lock(World::get().mutex);
    return ossim::newMenu();
}

int appendMenuA(Menu menu, unsigned flags, std::uintptr_t idNewItem, const char* text) {
    World::Lock lock(World::get().mutex);
    auto* items = ossim::itemsOf(menu);
    if (items == nullptr) {
        return 0;
    }
    ossim::MenuItem item;
    item.flags = flags;
    // A separator always gets id 0 and empty text, and checkMenuItem and trackPopupMenu skip
    // separators when matching ids.
    item.id = (flags & mfSeparator) != 0 ? 0 : idNewItem;
    item.text = (flags & mfSeparator) != 0 || text == nullptr ? "" : text;
    items->push_back(item);
    return 1;
}

Dword checkMenuItem(Menu menu, unsigned idCheckItem, unsigned check) {
    World::Lock lock(World::get().mutex);
    auto* items = ossim::itemsOf(menu);
    if (items != nullptr) {
        for (ossim::MenuItem& item : *items) {
            if ((item.flags & mfSeparator) == 0 && item.id == idCheckItem) {
                Dword previous = item.flags & mfChecked;
                // Only the checked bit changes; other flags stay. The result is the previous
                // checked bit, or -1 as a Dword when no non-separator item has the id.
                item.flags = (item.flags & ~mfChecked) | (check & mfChecked);
                return previous;
            }
        }
    }
    return static_cast<Dword>(-1);
}

int trackPopupMenu(Menu menu, unsigned flags, int x, int y, int, Hwnd owner, const void*) {
    ossim::MenuShown shown;
    std::function<std::uintptr_t(const ossim::MenuShown&)> rule;
    {
        World::Lock lock(World::get().mutex);
        auto* items = ossim::itemsOf(menu);
        if (items == nullptr || ossim::findWin(lock, owner) == nullptr) {
            return 0;
        }
        // Items and rule are copied under the lock. The rule, which is the test's code, then runs
        // after the lock is released and sees a stable list even if the menu changes meanwhile.
        shown = ossim::MenuShown{owner, x, y, *items};
        rule = ossim::menus().rule;
    }
    // No rule, or a rule returning 0, means nothing was chosen.
    std::uintptr_t chosen = rule ? rule(shown) : 0;
    World::Lock lock(World::get().mutex);
    // Only an item of the menu that is not greyed can be chosen.
    bool valid = false;
    for (const ossim::MenuItem& item : shown.items) {
        // Every item is checked, and the result is true if any one item qualifies. An id the menu
        // lacks, a grayed item or 0 all yield none.
        valid = valid ||
                (chosen != 0 && item.id == chosen && (item.flags & (mfSeparator | mfGrayed)) == 0);
    }
    ossim::Event e;
    e.kind = ossim::EventKind::menu;
    e.window = owner;
    e.wParam = valid ? chosen : 0;
    e.text = "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
             ossim::describeItems(shown.items) + " -> " +
             (valid ? std::to_string(chosen) : std::string("none"));
    ossim::record(lock, std::move(e));
    // A dismissed menu is still logged above, with "-> none".
    if (!valid) {
        return 0;
    }
    // With tpmReturnCmd the chosen id is the return value and nothing is posted. Otherwise the
    // owner gets a posted wmCommand carrying the id, and the call returns 1.
    if ((flags & tpmReturnCmd) != 0) {
        return static_cast<int>(chosen);
    }
    ossim::enqueuePosted(lock, owner, wmCommand, chosen, 0);
    return 1;
}

int destroyMenu(Menu menu) {
    World::Lock lock(World::get().mutex);
    auto handle = reinterpret_cast<std::uintptr_t>(menu);
    // A linear search, because systemMenus is keyed by window rather than by menu.
    for (const auto& [window, systemMenu] : ossim::menus().systemMenus) {
        if (systemMenu == handle) {
            return 0; // a system menu belongs to its window
        }
    }
    return ossim::menus().items.erase(handle) != 0 ? 1 : 0;
}

Menu getSystemMenu(Hwnd window, int revert) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    // Only windows with the wsSysMenu style have a system menu.
    if (w == nullptr || (w->style & wsSysMenu) == 0) {
        return nullptr;
    }
    auto& systemMenus = ossim::menus().systemMenus;
    auto it = systemMenus.find(window);
    // A nonzero revert discards the window's system menu, with any changes made to it, and returns
    // null. The next call without revert builds a fresh one.
    if (revert != 0) {
        if (it != systemMenus.end()) {
            ossim::menus().items.erase(it->second);
            systemMenus.erase(it);
        }
        return nullptr;
    }
    if (it == systemMenus.end()) {
        // Built on first request and then returned as it is by later calls, so items checked on it
        // stay checked.
        it = systemMenus.emplace(window, reinterpret_cast<std::uintptr_t>(ossim::newMenu())).first;
        // The standard items a captioned window's system menu starts with.
        auto& items = ossim::menus().items[it->second];
        items.push_back({mfString, 0xF120, "Restore"});
        items.push_back({mfString, 0xF010, "Move"});
        items.push_back({mfString, 0xF020, "Minimize"});
        items.push_back({mfSeparator, 0, ""});
        items.push_back({mfString, 0xF060, "Close"});
    }
    return reinterpret_cast<Menu>(it->second);
}

int getCursorPos(Point* point) {
    World::Lock lock(World::get().mutex);
    // A null point fails without touching anything.
    if (point == nullptr) {
        return 0;
    }
    *point = ossim::menus().cursor;
    return 1;
}

} // namespace os
