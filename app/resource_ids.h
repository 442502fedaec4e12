// Ids, messages and texts of the program's own resources and windows.
#pragma once

namespace app {

// Icons and the logo bitmap (built into the executable's resources).
constexpr int iconActive = 128;
constexpr int iconIdle = 136;
constexpr int iconLocked = 137;
constexpr int iconLockedMapped = 138;
constexpr int bitmapLogo = 140;

// Dialog templates, the tray menu, the About item's string.
constexpr int dialogAbout = 100;
constexpr int dialogMain = 102;
constexpr int menuTray = 130;
constexpr int stringAboutItem = 101;

// The program's own window messages: fixed numbers, other programs post WM_PENDANT_KEY.
constexpr unsigned WM_TRAY_CALLBACK = 1140;
constexpr unsigned WM_PENDANT_KEY = 1201;
constexpr unsigned WM_STATUS_CHECK = 1387;

// Tray menu commands.
constexpr unsigned commandLock = 32771;
constexpr unsigned commandExit = 32773;
constexpr unsigned commandAbout = 32774;

// The About item of the system menu.
constexpr unsigned sysCommandAbout = 16;

constexpr unsigned trayIconUid = 128;
constexpr unsigned statusTimerId = 16;
constexpr unsigned statusTimerMs = 200;
constexpr int lockHotKeyId = 1001;

constexpr const char* singleInstanceMutex = "MXRP01";
constexpr const char* pollStopEventName = "mxlcd";

} // namespace app
