// The notification-area icon: added at window creation, changed with the state, removed at
// shut-down; its right-click menu.
#include "os/tray.h"
#include "app/main_dialog.h"
#include "app/resource_ids.h"
#include "app/tray_state.h"
#include "hostlink/binding.h"
#include "os/dialog.h"
#include "os/menu.h"
#include "os/messages.h"

#include <cstring>

namespace app {

namespace {

// One entry of the right-click menu; its id comes back as the low word of WM_COMMAND, which
// MainDialog::OnMessage maps to the lock, exit or About handler.
struct TrayMenuItem {
    unsigned id;
    const char* text;
};

// Menu 130's popup "控制菜单", in order.
constexpr TrayMenuItem trayMenu[] = {
    {commandLock, "手柄锁定  &Ctrl+F11"},
    {commandExit, "退出"},
    {commandAbout, "关于"},
};

// The record shared by add, modify and delete: the same window and uID trayIconUid address one
// icon across all three calls, and WM_TRAY_CALLBACK routes its mouse events to OnTrayCallback.
os::NotifyIconDataA trayRecord(os::Hwnd window, os::Icon icon, const char* tip) {
    os::NotifyIconDataA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = trayIconUid;
    data.uFlags = os::nifMessage | os::nifIcon | os::nifTip;
    data.uCallbackMessage = WM_TRAY_CALLBACK;
    data.hIcon = icon;
    // The tip is cut to fit, never left unterminated.
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return data;
}

} // namespace

// Works from its arguments alone: no receiver wins over lock and mapping, so (0, 1, 1) still gives
// iconLocked with the no-receiver tip, while (1, 0, 1) gives iconLockedMapped and (1, 1, 0) gives
// iconIdle.
TrayState ChooseTrayState(int connected, int pendantEnabled, int mappingActive) {
    if (connected == 0) {
        return {iconLocked, trayTipNoReceiver};
    }
    if (pendantEnabled != 0) {
        return mappingActive != 0 ? TrayState{iconActive, "vivurode驱动"}
                                  : TrayState{iconIdle, "空闲!"};
    }
    return mappingActive != 0 ? TrayState{iconLockedMapped, "锁定!"}
                              : TrayState{iconLocked, "锁定!"};
}

void MainDialog::AddTrayIcon() {
    os::NotifyIconDataA data = trayRecord(Window(), windowIcon, trayTipStartUp);
    os::shellNotifyIconA(os::nimAdd, &data);
}

// Loads the icon by id and sets it both as the window's icons and in the tray; windowIcon is
// replaced, so WM_QUERYDRAGICON answers with the latest one. OnStatusCheck calls this only when
// the icon or the tip changed.
void MainDialog::UpdateTray(int iconId, const char* tip) {
    windowIcon = os::loadIconA(os::getModuleHandleA(nullptr), iconId);
    os::sendMessageA(Window(), os::wmSetIcon, os::iconBig,
                     reinterpret_cast<os::LParam>(windowIcon));
    os::sendMessageA(Window(), os::wmSetIcon, os::iconSmall,
                     reinterpret_cast<os::LParam>(windowIcon));
    os::NotifyIconDataA data = trayRecord(Window(), windowIcon, tip);
    os::shellNotifyIconA(os::nimModify, &data);
}

void MainDialog::RemoveTrayIcon() {
    os::NotifyIconDataA data = trayRecord(Window(), nullptr, "");
    // Delete needs only the window and uID, so no other field is marked valid.
    data.uFlags = 0;
    os::shellNotifyIconA(os::nimDelete, &data);
}

os::LResult MainDialog::OnTrayCallback(os::WParam iconId, os::LParam mouseMessage) {
    // A callback naming another icon is answered with 1 and nothing else happens.
    if (iconId != trayIconUid) {
        return 1;
    }
    // Only the right button's release opens the menu; the window is never shown from here.
    if (mouseMessage == static_cast<os::LParam>(os::wmRButtonUp)) {
        ShowTrayMenu();
    }
    return 0;
}

void MainDialog::ShowTrayMenu() {
    os::Menu menu = os::createPopupMenu();
    if (menu == nullptr) {
        return;
    }
    for (const TrayMenuItem& item : trayMenu) {
        os::appendMenuA(menu, os::mfString, item.id, item.text);
    }
    os::Point cursor{};
    os::getCursorPos(&cursor);
    // The window must be foreground before trackPopupMenu, or the menu does not close when the
    // user clicks elsewhere.
    os::setForegroundWindow(Window());
    // The lock item is checked while the pendant is locked, that is while pendantEnabled is 0.
    os::checkMenuItem(menu, commandLock,
                      os::mfByCommand |
                          (hostlink::pendantEnabled == 0 ? os::mfChecked : os::mfUnchecked));
    // The choice arrives later as WM_COMMAND.
    os::trackPopupMenu(menu, os::tpmLeftAlign | os::tpmRightButton, static_cast<int>(cursor.x),
                       static_cast<int>(cursor.y), 0, Window(), nullptr);
    // The menu is built anew for each right-click and destroyed once trackPopupMenu returns.
    os::destroyMenu(menu);
}

} // namespace app
