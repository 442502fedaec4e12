// Axis keys 9 (X), 10 (Y), 11 (Z): a short press selects the axis, in the homing dialog by its
// axis button, elsewhere by the position button; a long press of 9 or 10 sets the work
// coordinate of the current point on that axis to half of what the host displays.
#include "ncbridge/actions/axis_keys.h"

#include "ncbridge/actions/coordinate_dialogs.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/messages.h"
#include "os/window.h"
#include "text/gbk_search.h"

namespace ncbridge {

namespace {

// Axis 0, 1, 2 for keys 9, 10, 11.
int axisOf(int key) {
    return key - 9;
}

// The homing dialog's "X轴", "Y轴" or "Z轴" button; its caption is short, so that longer texts
// that mention an axis are not taken for it.
void clickHomingAxis(int axis) {
    static constexpr const char* axisNames[3] = {"X轴", "Y轴", "Z轴"};
    for (os::Hwnd button = findChild(state.homingWindow, nullptr, "Button", nullptr);
         button != nullptr; button = findChild(state.homingWindow, button, "Button", nullptr)) {
        if (text::readWindowText(button, textBuffer) < 10 &&
            text::containsText(textBuffer, axisNames[axis])) {
            os::postMessageA(button, os::bmClick, 0, 0);
            return;
        }
    }
}

void clickPositionButton(int axis) {
    if (!(state.hostContext < kind::fineJogWindow && state.hostContext == state.dialogKind)) {
        return;
    }
    os::Hwnd button = nthChild(findHostWindow(HostPath::positionPanel), "Button", axis);
    if (button != nullptr) {
        os::postMessageA(button, os::bmClick, 0, 0);
    }
}

} // namespace

bool axisKeyShort(int key) {
    if (runState() != 0) {
        return true;
    }
    const int axis = axisOf(key);
    if (state.hostContext == kind::homingDialog && state.homingWindow != nullptr) {
        clickHomingAxis(axis);
    }
    // In the homing dialog Y also selects the position button; X and Z only outside it.
    if (state.hostContext != kind::homingDialog || key == 10) {
        clickPositionButton(axis);
    }
    return false;
}

bool axisKeyLong(int key) {
    if (state.hostContext >= kind::fineJogWindow) {
        return false;
    }
    if (runState() != 0) {
        return true;
    }
    const int axis = axisOf(key);
    os::Hwnd button = nthChild(findHostWindow(HostPath::positionPanel), "Button", axis);
    if (button == nullptr || text::readWindowText(button, textBuffer) == 0) {
        return false;
    }
    const double half = parseSignedNumber(textBuffer) * 0.5;
    rightClickPositionButton(button);
    if (state.hostLayout == 1) {
        os::Hwnd dialog = waitForDialog(pointDialogCaption);
        if (dialog == nullptr) {
            return false;
        }
        if (os::Hwnd field = nthChild(dialog, "Edit", axis)) {
            writeNumber(field, half);
        }
        confirmDialog(dialog);
        return false;
    }
    os::Hwnd dialog = waitForOffsetDialog();
    if (dialog == nullptr) {
        return false;
    }
    if (os::Hwnd field = findOffsetField(dialog, axis + 1)) {
        // The offset that makes the current point read half its displayed coordinate.
        writeNumber(field,
                    parseSignedNumber(positionTexts[axis]) - state.offsetFieldValues[axis] - half);
    }
    confirmDialog(dialog);
    return false;
}

} // namespace ncbridge
