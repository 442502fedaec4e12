/*
 * Turns pendant keys into host actions: keyAction sends each key code to a handler that taps a key
 * or key chord on the host's main window, posts a menu key, or posts the host version's command id
 * to the control bar. Handlers keep the shared run state in step through setRunState. Runs the
 * pendant starts are marked by moving hostContext to a run kind with a hold count, and stop or a
 * fresh start takes the context back to the main view. Most handlers first check hostContext
 * against dialogKind, and some return true, a busy refusal, when the machine is not idle.
 */
#include "ncbridge/actions/command_table.h"

#include "ncbridge/actions/axis_keys.h"
#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/actions/step_keys.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/key_lparam.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/version_table.h"
#include "ncbridge/frame/window_paths.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

namespace ncbridge {

namespace {

// Values of runState() as the handlers compare and set them.
constexpr int idle = 0;
constexpr int running = 1;
constexpr int paused = 2;

// The host's main view, a run the pendant started, or the homing dialog: no message box, tool
// dialog, parameter or fine-jog window in the way.
bool mainWindowCondition() {
    // Both must hold: the context is a kind below the fine-jog window, and it equals dialogKind.
    return state.hostContext < kind::fineJogWindow && state.hostContext == state.dialogKind;
}

void tapMain(unsigned virtualKey) {
    tapKey(state.hostMainWindow, virtualKey);
}

void leavePendantRun() {
    state.hostContext = kind::mainView;
    state.contextHoldCount = 0;
}

// Enters a run context with a hold count of 4; leavePendantRun resets the count to 0 along with
// the context.
void enterPendantRun(int context) {
    state.hostContext = context;
    state.contextHoldCount = 4;
}

// Stop, pause or resume: the version's command id to the control bar, or the host's function
// key for it when the version has none.
void runCommand(int slot, unsigned fallbackKey) {
    // A slot of 0 means the version has no id, so the fallback key is tapped with a 20 ms pause.
    const std::int32_t id = state.versionCommandIds[slot];
    if (id == 0) {
        tapMain(fallbackKey);
        os::sleep(20);
        return;
    }
    if (os::Hwnd bar = findHostWindow(HostPath::controlBar)) {
        // wParam carries the whole id and lParam its low 16 bits, e.g. id 0x10032 gives lParam
        // 0x0032; no bar found means nothing is sent.
        os::postMessageA(bar, os::wmCommand, static_cast<os::WParam>(id),
                         static_cast<os::LParam>(id & 0xFFFF));
    }
}

void stopKey() { // key 1
    if (!mainWindowCondition()) {
        return;
    }
    state.jogPanelBound = 0;
    tapMain(os::vkF11);
    os::sleep(20);
    // Only a tool run's context is dropped here; a line run's context stays.
    if (state.hostContext == kind::toolRun) {
        leavePendantRun();
    }
    setRunState(idle);
}

void startPauseKey() { // key 2
    if (!mainWindowCondition()) {
        return;
    }
    state.jogPanelBound = 0;
    // Running pauses; idle or paused gets F9. Starting from idle drops a leftover tool-run
    // context, while resuming from paused keeps it.
    if (runState() == running) {
        tapMain(os::vkPause);
        os::sleep(20);
        setRunState(paused);
        return;
    }
    tapMain(os::vkF9);
    os::sleep(20);
    if (runState() == idle && state.hostContext == kind::toolRun) {
        leavePendantRun();
    }
    setRunState(running);
}

void startStopKey() { // key 3
    if (!mainWindowCondition()) {
        return;
    }
    state.jogPanelBound = 0;
    if (runState() == idle) {
        tapWithModifier(os::vkShift, os::vkF9);
        setRunState(running);
        return;
    }
    // Any run, paused or going, is stopped through the stop slot or F11, and the pendant run
    // context is left first.
    leavePendantRun();
    runCommand(commandStop, os::vkF11);
    setRunState(idle);
}

// Keys 4 and 28: from idle, Ctrl+F7 (key 4, which follows the run as context 2) or Shift+F7;
// pause a run; resume a paused run the pendant started.
void toolRunKey(int key) {
    // Narrower than mainWindowCondition: the homing dialog is excluded too.
    if (!(state.hostContext < kind::homingDialog && state.hostContext == state.dialogKind)) {
        return;
    }
    state.jogPanelBound = 0;
    switch (runState()) {
    case idle:
        if (key == 4) {
            enterPendantRun(kind::toolRun);
            tapWithModifier(os::vkControl, os::vkF7);
        } else {
            tapWithModifier(os::vkShift, os::vkF7);
        }
        break;
    case running:
        runCommand(commandPause, os::vkF2);
        setRunState(paused);
        break;
    case paused:
        // A paused run is resumed only when the pendant started it as a tool run; otherwise the
        // key does nothing.
        if (state.hostContext == kind::toolRun) {
            runCommand(commandResume, os::vkF9);
            setRunState(running);
        }
        break;
    default:
        break;
    }
}

void postMenuKey(unsigned letter) {
    // Posted as a system key down with menuKeyLParam, so the host treats the letter as an Alt
    // chord that opens its menu.
    os::postMessageA(state.hostMainWindow, os::wmSysKeyDown, letter, menuKeyLParam);
}

bool menuKeyB() { // key 5: F4, then Alt+O, B
    if (state.hostContext >= kind::fineJogWindow) {
        return false;
    }
    if (runState() != idle) {
        // True is the busy refusal for the caller.
        return true;
    }
    os::postMessageA(state.hostMainWindow, os::wmKeyDown, os::vkF4, 0);
    os::sleep(40);
    postMenuKey('O');
    os::sleep(40);
    tapMain('B');
    return false;
}

bool runFromLineKey() { // key 12: F7, followed as context 1
    if (!mainWindowCondition()) {
        return false;
    }
    if (runState() != idle) {
        return true;
    }
    tapMain(os::vkF7);
    enterPendantRun(kind::lineRun);
    return false;
}

void jogMenuKey() { // key 15: Ctrl+1, then Alt+O, J
    // Acts only while a run is going or paused, and never in the fine-jog window.
    if (runState() == idle || state.hostContext == kind::fineJogWindow) {
        return;
    }
    state.jogPanelBound = 0;
    bindJogButtons(digitKey1);
    postMenuKey('O');
    os::sleep(20);
    tapMain('J');
}

bool liftKey() { // key 8
    if (state.hostContext >= kind::fineJogWindow) {
        return false;
    }
    if (runState() != idle) {
        return true;
    }
    // liftHeightKey expects lastKeyCode set, so it is set before the call.
    state.lastKeyCode = 8;
    liftHeightKey();
    return false;
}

} // namespace

bool keyAction(int key) {
    switch (key) {
    case 1:
        stopKey();
        return false;
    case 2:
        startPauseKey();
        return false;
    case 3:
        startStopKey();
        return false;
    case 4:
    case 28:
        toolRunKey(key);
        return false;
    case 5:
        return menuKeyB();
    case 8:
        return liftKey();
    case 11:
        // Key 11 acts on press here; keys 9 and 10 reach axisKeyShort or axisKeyLong on release
        // instead.
        return axisKeyShort(11);
    case 12:
        return runFromLineKey();
    case 15:
        jogMenuKey();
        return false;
    case 25:
        // Key 25 taps F2 without any context or run-state check.
        state.jogPanelBound = 0;
        tapMain(os::vkF2);
        os::sleep(20);
        return false;
    case 30:
    case 31:
        return stepKey(key);
    default:
        return false;
    }
}

void offOnKey() {
    if (state.hostContext == kind::fineJogWindow || state.hostContext != state.dialogKind) {
        return;
    }
    os::Hwnd panel = findHostWindow(HostPath::positionPanel);
    // OFF is looked for first, so whichever of the two captions the button shows is the one
    // clicked.
    os::Hwnd button = findChild(panel, nullptr, "Button", "OFF");
    if (button == nullptr) {
        button = findChild(panel, nullptr, "Button", "ON");
    }
    if (button != nullptr) {
        // lParam 16 places the click at x 16, y 0 inside the button.
        os::postMessageA(button, os::wmLButtonDown, os::mkLButton, 16);
        os::postMessageA(button, os::wmLButtonUp, os::mkLButton, 16);
    }
}

} // namespace ncbridge
