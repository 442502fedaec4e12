// The exports that only store into LibraryState; they run without the host guard.
#include "ncbridge/frame/exports.h"

#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/version_table.h"
#include "os/input.h"
#include "os/messages.h"

using namespace ncbridge;

int OS_WINAPI installhook(os::Hwnd hostMain) {
    state.lastKeyCode = 0;
    state.jogPanelBound = 0;
    state.paramValueCached = 0;
    state.hostMainWindow = hostMain;
    bindJogButtons(digitKey2);
    return 1;
}

void OS_WINAPI EnableMap(int on) {
    state.mappingEnabled = on;
    state.lastKeyCode = 0;
    state.jogPanelBound = 0;
}

int OS_WINAPI EnableEdit(int value) {
    state.editEnabled = value;
    return value;
}

os::LResult OS_WINAPI MouseProc(int code, os::WParam message, os::LParam data) {
    // A click may have switched the host to another view: the next step action binds again.
    if (code >= 0 && (message == os::wmLButtonDown || message == os::wmLButtonUp ||
                      message == os::wmRButtonDown || message == os::wmRButtonUp)) {
        state.jogPanelBound = 0;
    }
    return os::callNextHookEx(nullptr, code, message, data);
}

int OS_WINAPI UnHook(void) {
    return 1;
}

int OS_WINAPI SetVer(int version) {
    state.hostVersion = version;
    applyVersion(version);
    return version;
}
