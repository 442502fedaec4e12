// What the simulated NcStudio does with the keys, commands and clicks that reach its windows:
// run state from F9, Pause, F2, F11 and the control bar's commands; jogs from its jog buttons;
// the step from its radio buttons; coordinate dialogs from right-clicks on the position buttons;
// the parameter window from its menu; dialogs closing on their buttons' ids.
#include "sim/host_state.h"

#include "os/input.h"
#include "os/messages.h"
#include "os/window.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace simhost {

namespace {

// Step sizes in mm, indexed by the step radio button or the fine slider position 0 to 6; a checked
// radio index of 7 or more counts as continuous.
const double steps[7] = {0.01, 0.05, 0.1, 0.5, 1.0, 5.0, 10.0};
// Distance per tick (or per click) in continuous and handwheel mode; Ctrl held makes it tenfold.
constexpr double continuousIncrement = 0.1;
constexpr long jogTickMs = 100;

// Slots come in pairs per axis, Y then X then Z, and signOf makes each pair's odd slot positive:
// slot 0 is Y minus, slot 1 Y plus, slot 5 Z plus.
int axisOf(int slot) {
    static const int axes[6] = {axisY, axisY, axisX, axisX, axisZ, axisZ};
    return axes[slot];
}
double signOf(int slot) {
    return slot % 2 == 1 ? 1.0 : -1.0;
}

// The high bit of getKeyState's result marks a key that is held down.
bool keyDown(int vk) {
    return (os::getKeyState(vk) & 0x8000) != 0;
}

// Returns the first checked step radio button's index, or -1 when none is checked.
int checkedStep() {
    const HostWindows& w = host().w;
    for (int i = 0; i < stepButtonCount; ++i) {
        if (os::sendMessageA(w.step[i], os::bmGetCheck, 0, 0) == os::bstChecked) {
            return i;
        }
    }
    return -1;
}

// Increment of the jog panel's selected step; continuous modes have none of their own.
double panelIncrement(bool* continuous) {
    // E.g. index 2 gives 0.1 and not continuous; -1, or an index of 7 or more, gives
    // continuousIncrement and sets *continuous.
    int index = checkedStep();
    *continuous = index < 0 || index >= 7;
    return *continuous ? continuousIncrement : steps[index];
}

double fineIncrement() {
    // Slider positions outside 0..6 are clamped, so steps is never indexed out of range.
    long position = static_cast<long>(os::sendMessageA(host().fine.slider, os::tbmGetPos, 0, 0));
    if (position < 0) {
        position = 0;
    }
    if (position > 6) {
        position = 6;
    }
    return steps[position];
}

void refreshFineStepText() {
    char text[32];
    std::snprintf(text, sizeof text, "步长: %.2fmm", fineIncrement());
    os::setWindowTextA(host().fine.stepText, text);
}

// Moves the machine coordinate, then refreshes both the position buttons and the machine displays.
void move(int axis, double delta) {
    host().machine[axis] += delta;
    showPositions();
}

void showRun() {
    HostState& s = host();
    const char* run = s.run == RunState::idle      ? "空闲"
                      : s.run == RunState::running ? "运行"
                                                   : "暂停";
    os::setWindowTextA(s.w.runText, run);
    os::setWindowTextA(s.w.modeText, s.run == RunState::idle ? "点动" : "自动");
}

// From idle this counts a start (and a Shift start when F9 came with Shift), from paused a resume;
// while running it changes and counts nothing.
void start(bool byShiftF9) {
    HostState& s = host();
    if (s.run == RunState::idle) {
        ++s.counters.starts;
        if (byShiftF9) {
            ++s.counters.shiftStarts;
        }
    } else if (s.run == RunState::paused) {
        ++s.counters.resumes;
    } else {
        return;
    }
    s.run = RunState::running;
    showRun();
}

// Pause acts only while running and stop only while not idle, so a repeated key is counted once.
void pause() {
    HostState& s = host();
    if (s.run == RunState::running) {
        ++s.counters.pauses;
        s.run = RunState::paused;
        showRun();
    }
}

void stop() {
    HostState& s = host();
    if (s.run != RunState::idle) {
        ++s.counters.stops;
        s.run = RunState::idle;
        showRun();
    }
}

void onKey(int vk) {
    HostState& s = host();
    // After Alt+O (frameProc sets menuPending) the next key is taken once as a menu choice: R
    // opens the parameter window, B and J are only counted, and any other key falls through to the
    // normal keys.
    if (s.menuPending) {
        s.menuPending = false;
        switch (vk) {
        case 'R':
            ++s.counters.menuR;
            buildParameterWindow();
            return;
        case 'B':
            ++s.counters.menuB;
            return;
        case 'J':
            ++s.counters.menuJ;
            return;
        default:
            break;
        }
    }
    switch (vk) {
    case os::vkF9:
        start(keyDown(os::vkShift));
        break;
    case os::vkPause:
    case os::vkF2:
        pause();
        break;
    case os::vkF11:
        stop();
        break;
    // Ctrl+1 and Ctrl+2 are only counted.
    case '1':
        if (keyDown(os::vkControl)) {
            ++s.counters.ctrl1;
        }
        break;
    case '2':
        if (keyDown(os::vkControl)) {
            ++s.counters.ctrl2;
        }
        break;
    default:
        break;
    }
}

// The ids come from the host's command table; any id not in it is counted as unknown.
void onCommand(int id) {
    const CommandIds& ids = host().commands;
    if (id == ids.resume) {
        start(false);
    } else if (id == ids.pause) {
        pause();
    } else if (id == ids.stop) {
        stop();
    } else {
        ++host().counters.unknownCommands;
    }
}

// Ctrl multiplies only continuous increments, e.g. 0.1 becomes 1.0. Raising holdGeneration makes
// ticks queued for an earlier hold stale; the first move happens at once, the next one after
// jogTickMs.
void startHold(os::Hwnd button, int slot, double increment, bool continuous) {
    HostState& s = host();
    if (continuous && keyDown(os::vkControl)) {
        increment *= 10;
        ++s.counters.fastHolds;
    }
    ++s.counters.jogHolds;
    s.heldButton = button;
    s.heldAxis = axisOf(slot);
    s.heldIncrement = signOf(slot) * increment;
    ++s.holdGeneration;
    move(s.heldAxis, s.heldIncrement);
    later(wmJogTick, s.holdGeneration, jogTickMs);
}

void onJogTick(unsigned generation) {
    HostState& s = host();
    // Ticks stop once the button is released (button-up clears heldButton) or a newer hold has
    // started; otherwise each tick moves again and queues the next one 100 ms later.
    if (s.heldButton == nullptr || generation != s.holdGeneration) {
        return;
    }
    ++s.counters.jogTicks;
    move(s.heldAxis, s.heldIncrement);
    later(wmJogTick, generation, jogTickMs);
}

void openCoordinateDialog() {
    HostState& s = host();
    ++s.counters.coordinateDialogs;
    // Layout 1 opens the point dialog; every other layout opens the offset dialog in the current
    // offset variant.
    if (s.w.layout == 1) {
        buildPointDialog();
    } else {
        buildOffsetDialog(s.offsetVariant);
    }
}

std::vector<os::Hwnd> edits(os::Hwnd dialog) {
    std::vector<os::Hwnd> found;
    // Edit children are collected in the order findWindowExA returns them, and the apply functions
    // pick their fields by that position.
    for (os::Hwnd e = os::findWindowExA(dialog, nullptr, "Edit", nullptr); e != nullptr;
         e = os::findWindowExA(dialog, e, "Edit", nullptr)) {
        found.push_back(e);
    }
    return found;
}

// The number an edit field holds; false when it holds none.
bool fieldValue(os::Hwnd field, double* value) {
    char text[64] = {};
    os::getWindowTextA(field, text, sizeof text);
    char* end = nullptr;
    *value = std::strtod(text, &end);
    // strtod leaves end at text when it parsed no number, e.g. in an empty field, so such a field
    // keeps its old value.
    return end != text;
}

void applyPointDialog(os::Hwnd dialog) {
    HostState& s = host();
    std::vector<os::Hwnd> fields = edits(dialog);
    for (int axis = 0; axis < 3 && axis < static_cast<int>(fields.size()); ++axis) {
        double v = 0;
        if (fieldValue(fields[axis], &v)) {
            // The entry is the wanted position: e.g. machine 10, origin 2 and entry 3 store work
            // 5.
            s.work[axis] = s.machine[axis] - s.origin[axis] - v;
        }
    }
    showPositions();
}

void applyOffsetDialog(os::Hwnd dialog) {
    HostState& s = host();
    std::vector<os::Hwnd> fields = edits(dialog);
    // Fields 0..2 hold the origin; the work fields start at index 6 in offset variant 0 and at 3
    // otherwise, and fields past the dialog's count are skipped.
    std::size_t workFirst = s.openOffsetVariant == 0 ? 6 : 3;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double v = 0;
        if (axis < fields.size() && fieldValue(fields[axis], &v)) {
            s.origin[axis] = v;
        }
        if (workFirst + axis < fields.size() && fieldValue(fields[workFirst + axis], &v)) {
            s.work[axis] = v;
        }
    }
    showPositions();
}

void closeDialog(os::Hwnd dialog) {
    HostState& s = host();
    // Every state slot that refers to this dialog is cleared, so the later checks see which
    // windows are gone.
    os::destroyWindow(dialog);
    for (os::Hwnd* slot : {&s.fine.window, &s.homing, &s.toolLength, &s.pointDialog,
                           &s.offsetDialog, &s.parameterWindow, &s.messageBox}) {
        if (*slot == dialog) {
            *slot = nullptr;
        }
    }
    // Closing the fine window resets all fine-jog state; closing the parameter window resets
    // parameterRows, so the next fill inserts the columns again.
    if (s.fine.window == nullptr) {
        s.fine = {};
    }
    if (s.parameterWindow == nullptr) {
        s.parameterList = nullptr;
        s.parameterRows = 0;
    }
    for (auto it = s.controls.begin(); it != s.controls.end();) {
        // Entries for windows that no longer exist, the closed dialog's children among them, are
        // erased.
        it = os::isWindow(it->first) ? std::next(it) : s.controls.erase(it);
    }
}

void dialogCommand(os::Hwnd dialog, int id) {
    HostState& s = host();
    if (dialog == s.messageBox) {
        // A message box closes only on its own answers (Yes/No or OK/Cancel, by its kind) and
        // records the answer; other ids are ignored.
        bool yesNo = s.messageBoxKind == MessageBoxKind::yesNo;
        bool own =
            yesNo ? (id == os::idYes || id == os::idNo) : (id == os::idOk || id == os::idCancel);
        if (own) {
            s.counters.lastAnswer = id;
            closeDialog(dialog);
        }
        return;
    }
    // Other dialogs close on OK or Cancel; only OK applies the point or offset dialog's fields
    // first.
    if (id != os::idOk && id != os::idCancel) {
        return;
    }
    if (id == os::idOk && dialog == s.pointDialog) {
        applyPointDialog(dialog);
    } else if (id == os::idOk && dialog == s.offsetDialog) {
        applyOffsetDialog(dialog);
    }
    closeDialog(dialog);
}

os::LResult dialogMessage(os::Hwnd window, unsigned message, os::WParam wParam) {
    HostState& s = host();
    switch (message) {
    case os::wmCommand:
        dialogCommand(window, static_cast<int>(os::loWord(wParam)));
        return 0;
    case os::wmClose:
        closeDialog(window);
        return 0;
    case os::wmKeyDown:
        // Enter and Escape stand for the default and cancel answers: Yes and No for a yes/no
        // message box, OK and Cancel otherwise.
        if (wParam == os::vkReturn) {
            bool yesNo = window == s.messageBox && s.messageBoxKind == MessageBoxKind::yesNo;
            dialogCommand(window, yesNo ? os::idYes : os::idOk);
        } else if (wParam == os::vkEscape) {
            bool yesNo = window == s.messageBox && s.messageBoxKind == MessageBoxKind::yesNo;
            dialogCommand(window, yesNo ? os::idNo : os::idCancel);
        }
        return 0;
    default:
        // -1 tells controlMessage that the message was not handled, so it goes on to the original
        // window procedure.
        return -1;
    }
}

// A message for a control of the host; returns true when handled, with the result in *result.
bool controlMessage(os::Hwnd window, const Control& c, unsigned message, os::WParam wParam,
                    os::LParam lParam, os::LResult* result) {
    HostState& s = host();
    *result = 0;
    switch (c.role) {
    case Role::jog:
    case Role::fineJog: {
        if (message != os::bmClick && message != os::wmLButtonDown && message != os::wmLButtonUp) {
            return false;
        }
        bool continuous = false;
        // Jog panel buttons use the radio step and fine-jog buttons the slider step; a click moves
        // once, a press starts a hold, and a release ends the hold only if this button holds it.
        double increment = c.role == Role::jog ? panelIncrement(&continuous) : fineIncrement();
        if (message == os::bmClick) {
            ++s.counters.jogClicks;
            move(axisOf(c.index), signOf(c.index) * increment);
        } else if (message == os::wmLButtonDown) {
            startHold(window, c.index, increment, continuous);
        } else if (s.heldButton == window) {
            s.heldButton = nullptr;
        }
        return true;
    }
    case Role::positionButton:
        if (message == os::bmClick) {
            s.counters.selectedAxis = c.index;
        } else if (message == os::wmRButtonDown) {
            s.rightDownAxis = c.index;
        } else if (message == os::wmRButtonUp) {
            // The coordinate dialog opens only when the right button went down and up on the same
            // position button and coordinateDelay is not negative; it then opens that many ms
            // later through later().
            if (s.rightDownAxis == c.index && s.coordinateDelay >= 0) {
                later(wmOpenCoordinates, 0, s.coordinateDelay);
            }
            s.rightDownAxis = -1;
        } else {
            return false;
        }
        return true;
    case Role::onOff:
        if (message == os::wmLButtonDown) {
            s.onOffDown = true;
        } else if (message == os::wmLButtonUp || message == os::bmClick) {
            // A button-up toggles only after a press was seen here, while bmClick always toggles;
            // ON and any other text become OFF, and OFF becomes ON.
            if (message == os::bmClick || s.onOffDown) {
                ++s.counters.onOffToggles;
                os::setWindowTextA(window, textOf(window) == "OFF" ? "ON" : "OFF");
            }
            s.onOffDown = false;
        } else {
            return false;
        }
        return true;
    case Role::stepRadio:
        *result = os::callWindowProcA(c.original, window, message, wParam, lParam);
        // A radio button selects its step alone, whatever group the platform sees.
        if ((message == os::bmClick || message == os::wmLButtonUp) &&
            os::sendMessageA(window, os::bmGetCheck, 0, 0) == os::bstChecked) {
            for (os::Hwnd other : s.w.step) {
                if (other != window) {
                    os::sendMessageA(other, os::bmSetCheck, os::bstUnchecked, 0);
                }
            }
        }
        // Always reported as handled, because the original procedure has already run above.
        return true;
    case Role::homingAxis:
    case Role::homingAll:
        if (message != os::bmClick) {
            return false;
        }
        // homingAll zeroes all three axes, counts three homings and then closes the homing dialog
        // by a posted close; an axis button zeroes only its own axis.
        for (int axis = 0; axis < 3; ++axis) {
            if (c.role == Role::homingAll || axis == c.index) {
                s.machine[axis] = 0.0;
                ++s.counters.homings;
            }
        }
        showPositions();
        if (c.role == Role::homingAll) {
            os::postMessageA(s.homing, os::wmClose, 0, 0);
        }
        return true;
    case Role::toolChange:
        if (message != os::bmClick) {
            return false;
        }
        ++s.counters.toolChangeClicks;
        return true;
    case Role::fineSlider:
        if (message != os::wmKeyDown && message != os::tbmSetPos && message != os::wmNull) {
            return false;
        }
        // The step text follows the slider after every move.
        *result = os::callWindowProcA(c.original, window, message, wParam, lParam);
        // The original procedure moves the slider first, so the text shows the new position.
        refreshFineStepText();
        return true;
    case Role::dialog: {
        os::LResult r = dialogMessage(window, message, wParam);
        if (r < 0) {
            return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace

void later(unsigned message, os::WParam wParam, long delay) {
    HostState& s = host();
    // Without a timer only immediate messages are posted; a delayed one is dropped.
    if (s.postLater) {
        s.postLater(message, wParam, 0, delay);
    } else if (delay == 0) {
        os::postMessageA(s.w.main, message, wParam, 0);
    }
}

void showPositions() {
    const HostState& s = host();
    for (int axis = 0; axis < 3; ++axis) {
        os::setWindowTextA(s.w.positionButton[axis], formatPosition(coordinate(axis)).c_str());
        os::setWindowTextA(s.w.positionDisplay[axis], formatPosition(s.machine[axis]).c_str());
    }
}

void adopt(os::Hwnd window, Role role, int index) {
    if (window == nullptr) {
        return;
    }
    // The map entry is created or overwritten; the original procedure is kept so that unhandled
    // messages can be passed on to it.
    Control& c = host().controls[window];
    c.role = role;
    c.index = index;
    c.original = os::setWindowProc(window, controlProc);
}

os::LResult OS_WINAPI controlProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                  os::LParam lParam) {
    // Windows without an entry, e.g. after closeDialog erased it, fall back to the default
    // procedure.
    auto it = host().controls.find(window);
    if (it == host().controls.end()) {
        return os::defWindowProcA(window, message, wParam, lParam);
    }
    // A copy: the handler may close the window and drop its entry.
    Control c = it->second;
    os::LResult result = 0;
    if (controlMessage(window, c, message, wParam, lParam, &result)) {
        return result;
    }
    return os::callWindowProcA(c.original, window, message, wParam, lParam);
}

os::LResult OS_WINAPI frameProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                os::LParam lParam) {
    // wmHostCall runs the std::function that lParam points to on this window's thread, in every
    // layout, bare frames included.
    if (message == wmHostCall) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    // A bare frame has no program behind it yet.
    if (host().w.layout == 0) {
        return os::defWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case wmJogTick:
        onJogTick(static_cast<unsigned>(wParam));
        return 0;
    case wmOpenCoordinates:
        openCoordinateDialog();
        return 0;
    case wmHostQuit:
        os::postQuitMessage(0);
        return 0;
    case os::wmKeyDown:
        onKey(static_cast<int>(wParam));
        return 0;
    case os::wmSysKeyDown:
        // Every system key sets or clears the pending menu choice; only Alt+O sets it.
        host().menuPending = wParam == 'O';
        return 0;
    case os::wmCommand:
        onCommand(static_cast<int>(os::loWord(wParam)));
        return 0;
    default:
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

os::LResult OS_WINAPI paneProc(os::Hwnd window, unsigned message, os::WParam wParam,
                               os::LParam lParam) {
    // The dock bar hands the toolbar's commands to the frame, as MFC's control bars do.
    if (message == os::wmCommand && window == host().w.controlBar && host().w.layout != 0) {
        // Forwarded with sendMessageA, so the frame's result goes back to the sender.
        return os::sendMessageA(host().w.main, message, wParam, lParam);
    }
    return os::defWindowProcA(window, message, wParam, lParam);
}

} // namespace simhost
