// The hidden main dialog: start-up and shut-down of the program's workers, and the handlers of
// the status timer, the tray, the lock and the About dialog.
#pragma once

#include "app/dialog.h"
#include "app/tray_state.h"
#include "hostlink/discovery.h"
#include "os/resources.h"

#include <cstdint>
#include <string>

namespace app {

class MainDialog : public Dialog {
public:
    MainDialog();

    // The message map's targets.
    int OnCreate();
    int OnInitDialog();
    void OnPaint();
    void OnTimer();
    void OnStatusCheck();
    os::LResult OnTrayCallback(os::WParam iconId, os::LParam mouseMessage);
    void ToggleLockFromHotkey();
    void ToggleLockFromMenu();
    void OnExitCommand();
    void OnDestroy();
    bool PreTranslateMessage(const os::Msg& msg);

    void UpdateTray(int iconId, const char* tip);

protected:
    bool OnMessage(unsigned message, os::WParam wParam, os::LParam lParam,
                   os::LResult& result) override;

private:
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowTrayMenu();

    os::Icon windowIcon = nullptr;
    std::uintptr_t timerId = 0;
    int timerBusy = 0;
    int timerTicks = 0;
    int statusPending = 0;
    hostlink::DiscoveryState discovery; // lastExaminedWindow, holdOffCount
    int trayIconId = 128;
    // The tip the tray shows now: a change of tip alone is shown too.
    std::string trayTip = trayTipStartUp;
    // The window's own handle, the poll thread's start parameter (it does not use it).
    os::Hwnd windowHandle = nullptr;
};

// Shows the About dialog modally, owned by the main window; its result is ignored.
void OpenAboutDialog();

// The program's name for message boxes: the executable's base name.
const char* ApplicationName();

// Writes the autorun value "Jogbridge" under HKEY_LOCAL_MACHINE's Run key.
void RegisterAutorun();

} // namespace app
