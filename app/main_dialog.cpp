// MainDialog's message map, its start-up sequence, staying hidden, and the exit and shut-down
// sequences, each in its fixed order.
#include "app/main_dialog.h"

#include "app/app.h"
#include "app/resource_ids.h"
#include "hostlink/binding.h"
#include "os/dialog.h"
#include "os/hotkey.h"
#include "os/kernel.h"
#include "os/menu.h"
#include "os/message_box.h"
#include "os/messages.h"
#include "os/timer.h"
#include "pendant/display.h"
#include "pendant/link.h"

#include <atomic>

namespace app {

namespace {

// Template 102: the main window is never shown to the user, so it has no controls.
const DialogSpec mainDialogSpec{
    "MXRP-1.4",        320, 200, os::wsPopup | os::wsCaption | os::wsSysMenu | os::dsModalFrame,
    os::wsExAppWindow, {}};

// String 101: the About item of the system menu.
constexpr const char* aboutItemText = "关于 Jogbridge(&A)...";

std::atomic<os::Hwnd> runningMainWindow{nullptr};

} // namespace

os::Hwnd MainWindow() {
    return runningMainWindow;
}

bool RequestExit() {
    os::Hwnd window = runningMainWindow;
    return window != nullptr && os::postMessageA(window, os::wmCommand, commandExit, 0) != 0;
}

MainDialog::MainDialog() : Dialog(mainDialogSpec) {
    windowIcon = os::loadIconA(os::getModuleHandleA(nullptr), iconActive);
    pendant::linkOk = 0;
}

bool MainDialog::OnMessage(unsigned message, os::WParam wParam, os::LParam lParam,
                           os::LResult& result) {
    switch (message) {
    case os::wmCreate:
        result = OnCreate();
        return true;
    case os::wmInitDialog:
        result = OnInitDialog();
        return true;
    case os::wmPaint:
        OnPaint();
        return true;
    case os::wmQueryDragIcon:
        result = reinterpret_cast<os::LResult>(windowIcon);
        return true;
    case os::wmSysCommand:
        if ((wParam & 0xFFF0) == sysCommandAbout) {
            OpenAboutDialog();
            return true;
        }
        return false;
    case os::wmTimer:
        OnTimer();
        return true;
    case WM_STATUS_CHECK:
        OnStatusCheck();
        return true;
    case WM_TRAY_CALLBACK:
        result = OnTrayCallback(wParam, lParam);
        return true;
    case os::wmHotKey:
        ToggleLockFromHotkey();
        return true;
    case os::wmCommand:
        switch (os::loWord(wParam)) {
        case commandLock:
            ToggleLockFromMenu();
            return true;
        case commandExit:
            OnExitCommand();
            return true;
        case commandAbout:
            OpenAboutDialog();
            return true;
        default:
            return false;
        }
    case os::wmDestroy:
        OnDestroy();
        return true;
    default:
        return false;
    }
}

int MainDialog::OnCreate() {
    AddTrayIcon();
    return 0;
}

int MainDialog::OnInitDialog() {
    // 1. Default dialog initialisation: nothing to exchange.
    windowHandle = Window();
    runningMainWindow = windowHandle;
    // 2. The About item in the system menu.
    if (os::Menu sys = os::getSystemMenu(windowHandle, 0); sys != nullptr && *aboutItemText) {
        os::appendMenuA(sys, os::mfSeparator, 0, nullptr);
        os::appendMenuA(sys, os::mfString, sysCommandAbout, aboutItemText);
    }
    // 3. The window's icons.
    os::sendMessageA(windowHandle, os::wmSetIcon, os::iconBig,
                     reinterpret_cast<os::LParam>(windowIcon));
    os::sendMessageA(windowHandle, os::wmSetIcon, os::iconSmall,
                     reinterpret_cast<os::LParam>(windowIcon));
    // 4. Host-side state as at a fresh start.
    hostlink::hostThreadId = 0;
    timerTicks = 0;
    timerBusy = 0;
    hostlink::hostCaption = hostlink::defaultHostCaption;
    hostlink::mappingActive = 0;
    hostlink::pendantEnabled = 1;
    discovery.lastExaminedWindow = nullptr;
    statusPending = 0;
    discovery.holdOffCount = 0;
    hostlink::hostWindow = nullptr;
    pendant::frameResend = 0;
    hostlink::hostModulePath.clear();
    hostlink::hostVersionFlag = 0;
    // 5. The pendant link; without a receiver the pendant starts locked.
    pendant::linkOk = pendant::link().ReopenLink(windowHandle);
    if (pendant::linkOk == 0) {
        hostlink::pendantEnabled = 0;
    }
    // 6. The display's state.
    hostlink::displayStateBits = 0;
    pendant::lastFrame = {};
    // 7. The library; a failure is retried by every later call.
    hostlink::LoadLibraryModule();
    // 8. The lock hotkey; another program may hold it.
    os::registerHotKey(windowHandle, lockHotKeyId, os::modControl, os::vkF11);
    // 9. Start with the system.
    RegisterAutorun();
    // 10. The poll thread's stop event.
    os::Handle event = os::createEventA(nullptr, 0, 0, pollStopEventName);
    if (event == nullptr) {
        os::messageBoxA(windowHandle, "系统参数错误,不能正常启动系统!", ApplicationName(),
                        os::mbOk);
        return 0; // degraded: no poll thread, no status timer
    }
    pendant::stopEvent = event;
    // 11. The poll thread.
    pendant::StartPollThread(&windowHandle);
    // 12. The status timer.
    timerId = os::setTimer(windowHandle, statusTimerId, statusTimerMs, nullptr);
    // 13.
    trayIconId = iconActive;
    return 1;
}

void MainDialog::OnPaint() {
    // Shown once by the modal loop, the window hides at its first paint. Minimised, it would
    // show its icon; either way the default handling validates the window.
    if (os::isIconic(Window()) == 0) {
        os::showWindow(Window(), os::swHide);
    }
    Default(os::wmPaint, 0, 0);
}

void MainDialog::OnExitCommand() {
    pendant::StopWorkers();
    if (os::Handle event = pendant::stopEvent.exchange(nullptr); event != nullptr) {
        os::closeHandle(event);
    }
    EndDialog(os::idCancel);
}

void MainDialog::OnDestroy() {
    pendant::StopWorkers();
    Default(os::wmDestroy, 0, 0);
    if (timerId != 0) {
        os::killTimer(Window(), timerId);
    }
    RemoveTrayIcon();
    os::unregisterHotKey(Window(), lockHotKeyId);
    hostlink::FreeLibraryModule();
    runningMainWindow = nullptr;
}

bool MainDialog::PreTranslateMessage(const os::Msg& msg) {
    if (msg.message == WM_PENDANT_KEY) {
        hostlink::ForwardKeyEvent(static_cast<unsigned>(msg.wParam),
                                  static_cast<unsigned>(msg.lParam));
        return true;
    }
    return false;
}

} // namespace app
