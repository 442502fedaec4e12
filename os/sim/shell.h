// Inspection and control of the simulated shell pieces for tests and the simulation runner: the
// notification area, hotkeys, popup menus and the cursor, resources, the registry.
#pragma once

#include "os/menu.h"
#include "os/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ossim {

// Notification-area icons in the order they were added.
struct TrayIcon {
    os::Hwnd window = nullptr;
    unsigned id = 0;
    unsigned callbackMessage = 0;
    int iconResource = 0; // the resource id of the icon shown, 0 for none or not a resource
    std::string tip;      // GBK
};
std::vector<TrayIcon> trayIcons();
std::optional<TrayIcon> trayIcon(os::Hwnd window, unsigned id);
// The mouse on a tray icon: posts its callback message (wParam the icon id, lParam the mouse
// message) to its window, as the shell does. False when there is no such icon.
bool mouseOnTrayIcon(os::Hwnd window, unsigned id, unsigned mouseMessage);

// A key combination pressed anywhere: WM_HOTKEY is posted to the window that holds it. False
// when no window holds it.
bool pressHotKey(unsigned modifiers, unsigned virtualKey);
os::Hwnd hotKeyOwner(unsigned modifiers, unsigned virtualKey);

// Popup menus. The rule answers every trackPopupMenu with the id chosen (0: dismissed); without
// a rule every menu is dismissed. It runs on the thread that shows the menu, without the
// world's lock.
struct MenuItem {
    unsigned flags = 0;
    std::uintptr_t id = 0;
    std::string text; // GBK
};
struct MenuShown {
    os::Hwnd owner = nullptr;
    int x = 0;
    int y = 0;
    std::vector<MenuItem> items;
};
void setMenuRule(std::function<std::uintptr_t(const MenuShown&)> rule);
std::vector<MenuItem> menuItems(os::Menu menu);
std::size_t liveMenus();
void setCursorPos(int x, int y);

// The program's resources: icons 128, 136, 137, 138 and bitmap 140. The resource id behind a
// handle that loadIconA, loadBitmapA or loadImageA gave, else 0.
int resourceIdOf(const void* handle);

// The registry. Paths name the root as "HKLM" or "HKCU" ("HKLM\\Software\\..."); the world
// starts with the key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run". A denied key
// refuses every open or create that asks for any of the `access` rights.
void denyRegistryAccess(const std::string& keyPath, os::Dword access);
struct RegistryValue {
    os::Dword type = 0;
    std::string data; // the bytes as stored
};
std::optional<RegistryValue> registryValue(const std::string& keyPath, const std::string& name);
std::size_t openRegistryKeys();

} // namespace ossim
