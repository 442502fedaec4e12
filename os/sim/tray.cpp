// The notification area: icons by window and id, with their tips, recorded in the event log.
#include "os/tray.h"
#include "os/kernel.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/message_queue.h"
#include "os/sim/shell.h"

#include <cstring>

namespace ossim {

namespace {

// Icons are kept in the order they were added. Each window and id pair appears at most once,
// because nimAdd refuses a pair that already exists.
std::vector<TrayIcon>& icons() {
    static auto* t = new std::vector<TrayIcon>();
    return *t;
}

ResetHook resetTray([](World::Lock&) { icons().clear(); });

// The returned pointer points into the vector. Any push_back or erase on icons() can invalidate
// it.
TrayIcon* findIcon(os::Hwnd window, unsigned id) {
    for (TrayIcon& icon : icons()) {
        if (icon.window == window && icon.id == id) {
            return &icon;
        }
    }
    return nullptr;
}

// The tip as the shell reads it: up to the first zero, at most 63 bytes.
std::string tipOf(const os::NotifyIconDataA& data) {
    // Capping at the array size minus one keeps a tip that has no zero byte from being read past
    // the end of the array.
    return std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip - 1));
}

// Only the fields whose uFlags bit is set are changed. On add, the fields whose bits are not set
// keep TrayIcon's defaults.
void apply(TrayIcon& icon, const os::NotifyIconDataA& data) {
    if ((data.uFlags & os::nifMessage) != 0) {
        icon.callbackMessage = data.uCallbackMessage;
    }
    if ((data.uFlags & os::nifIcon) != 0) {
        icon.iconResource = resourceIdOf(data.hIcon);
    }
    if ((data.uFlags & os::nifTip) != 0) {
        icon.tip = tipOf(data);
    }
}

void logTray(World::Lock& lock, const os::NotifyIconDataA& data, const std::string& what) {
    Event e;
    e.kind = EventKind::tray;
    e.window = data.hWnd;
    e.wParam = data.uID;
    e.text = what;
    record(lock, std::move(e));
}

std::string shown(const TrayIcon& icon) {
    return "#" + std::to_string(icon.id) + " icon " + std::to_string(icon.iconResource) + " \"" +
           icon.tip + "\"";
}

} // namespace

std::vector<TrayIcon> trayIcons() {
    World::Lock lock(World::get().mutex);
    // Returns a copy, so the caller never holds pointers into the table after the lock is
    // released.
    return icons();
}

std::optional<TrayIcon> trayIcon(os::Hwnd window, unsigned id) {
    World::Lock lock(World::get().mutex);
    TrayIcon* icon = findIcon(window, id);
    return icon == nullptr ? std::nullopt : std::optional<TrayIcon>(*icon);
}

// Acts as if the mouse were over the icon: it posts the icon's callback message with the id as
// wParam and the mouse message as lParam. Returns false when there is no such icon or no callback
// message was ever set.
bool mouseOnTrayIcon(os::Hwnd window, unsigned id, unsigned mouseMessage) {
    World::Lock lock(World::get().mutex);
    TrayIcon* icon = findIcon(window, id);
    if (icon == nullptr || icon->callbackMessage == 0) {
        return false;
    }
    return enqueuePosted(lock, window, icon->callbackMessage, id,
                         static_cast<os::LParam>(mouseMessage));
}

} // namespace ossim

namespace os {

using ossim::World;

int shellNotifyIconA(Dword message, NotifyIconDataA* data) {
    World::Lock lock(World::get().mutex);
    // A cbSize smaller than the structure is refused before any field past it is read.
    if (data == nullptr || data->cbSize < sizeof(NotifyIconDataA)) {
        return 0;
    }
    ossim::TrayIcon* icon = ossim::findIcon(data->hWnd, data->uID);
    switch (message) {
    case nimAdd: {
        // Adding needs a live window and a window and id pair that is not yet in use.
        if (icon != nullptr || ossim::findWin(lock, data->hWnd) == nullptr) {
            return 0;
        }
        ossim::TrayIcon added;
        added.window = data->hWnd;
        added.id = data->uID;
        ossim::apply(added, *data);
        ossim::icons().push_back(added);
        ossim::logTray(lock, *data, "add " + ossim::shown(added));
        return 1;
    }
    case nimModify:
        if (icon == nullptr) {
            return 0;
        }
        ossim::apply(*icon, *data);
        ossim::logTray(lock, *data, "modify " + ossim::shown(*icon));
        return 1;
    case nimDelete:
        if (icon == nullptr) {
            return 0;
        }
        ossim::logTray(lock, *data, "delete #" + std::to_string(data->uID));
        // The erase invalidates icon, which is not used again after this point.
        std::erase_if(ossim::icons(), [&](const ossim::TrayIcon& i) {
            return i.window == data->hWnd && i.id == data->uID;
        });
        return 1;
    // Any other message fails with 0 and changes nothing.
    default:
        return 0;
    }
}

} // namespace os
