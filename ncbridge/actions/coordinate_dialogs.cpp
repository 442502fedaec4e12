/*
 * Helpers for the host's coordinate dialogs: a position button is right-clicked to open a dialog,
 * which is then polled for by caption and filled in through its Edit fields and confirmed with OK.
 * waitForOffsetDialog records which of two offset dialogs came up in state.offsetDialogVariant,
 * and findOffsetField reads that variant to choose its field. While searching, findOffsetField
 * stores the first three field values in state.offsetFieldValues, so it must run before those
 * values are used.
 */
#include "ncbridge/actions/coordinate_dialogs.h"

#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ncbridge {

namespace {

constexpr const char* offsetDialogCaptions[2] = {"设置工件坐标与原点偏置", "偏置设置"};
constexpr int dialogTries = 200;
constexpr int dialogPollMs = 10;
constexpr int offsetFieldsExamined = 10;

} // namespace

double parseSignedNumber(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return 0.0;
    }
    // A trail byte of a double-byte character is never '-' (0x2D), so a byte search is safe.
    if (std::strchr(text, '-') != nullptr) {
        // For example "-12.5" is read from "12.5" and negated to -12.5.
        return -std::strtod(text + 1, nullptr);
    }
    return std::strtod(text, nullptr);
}

os::Hwnd nthChild(os::Hwnd parent, const char* className, int n) {
    os::Hwnd child = findChild(parent, nullptr, className, nullptr);
    // n counts from 0: n 0 is the first child of that class, n 2 the third; null when there are
    // fewer.
    for (int i = 0; i < n && child != nullptr; ++i) {
        child = findChild(parent, child, className, nullptr);
    }
    return child;
}

void rightClickPositionButton(os::Hwnd button) {
    os::postMessageA(button, os::wmRButtonDown, os::mkRButton, 16);
    // The button-up carries no key flag because the right button is released by then.
    os::postMessageA(button, os::wmRButtonUp, 0, 16);
    os::sleep(20);
}

void openPositionDialog() {
    os::Hwnd button = nthChild(findHostWindow(HostPath::positionPanel), "Button", 0);
    if (button != nullptr) {
        rightClickPositionButton(button);
    }
}

os::Hwnd waitForDialog(const char* caption) {
    // Each try sleeps before looking, so the wait is at least 10 ms and gives up after 200 tries,
    // about two seconds.
    for (int i = 0; i < dialogTries; ++i) {
        os::sleep(dialogPollMs);
        if (os::Hwnd dialog = os::findWindowA(nullptr, caption)) {
            return dialog;
        }
    }
    return nullptr;
}

os::Hwnd waitForOffsetDialog() {
    for (int i = 0; i < dialogTries; ++i) {
        os::sleep(dialogPollMs);
        // The first caption wins when both dialogs exist.
        for (int variant = 0; variant < 2; ++variant) {
            if (os::Hwnd dialog = os::findWindowA(nullptr, offsetDialogCaptions[variant])) {
                state.offsetDialogVariant = variant;
                return dialog;
            }
        }
    }
    return nullptr;
}

os::Hwnd findOffsetField(os::Hwnd dialog, int axis) {
    if (dialog == nullptr) {
        return nullptr;
    }
    // The first dialog has five fields before the ones to write, the second two.
    const int target = state.offsetDialogVariant == 0.0 ? axis + 5 : axis + 2;
    os::Hwnd field = findChild(dialog, nullptr, "Edit", nullptr);
    // At most ten fields are looked at, so a target index above 9 is never found.
    for (int i = 0; i < offsetFieldsExamined && field != nullptr;
         ++i, field = findChild(dialog, field, "Edit", nullptr)) {
        // An empty field is skipped but keeps its place in the count.
        if (text::readWindowTextByMessage(field, textBuffer) == 0) {
            continue;
        }
        const double value = parseSignedNumber(textBuffer);
        // Slots 0 to 2 take the values of fields 0 to 2 when those fields are not empty.
        if (i < 3) {
            state.offsetFieldValues[i] = value;
        }
        if (i == target) {
            return field;
        }
    }
    return nullptr;
}

void replaceFieldText(os::Hwnd field, const char* text) {
    // All of the field's text is selected so that the replacement overwrites it; the replace is
    // skipped if the field is gone.
    os::sendMessageA(field, os::emSetSel, 0, -1);
    os::sendMessageA(field, os::emScrollCaret, 0, 0);
    if (os::isWindow(field)) {
        os::sendMessageA(field, os::emReplaceSel, 0, reinterpret_cast<os::LParam>(text));
    }
}

void writeNumber(os::Hwnd field, double value) {
    // Room for the widest double "%f" makes (309 integer digits, sign, point, six decimals).
    char number[330];
    // "%f" writes six decimals, e.g. 12.5 becomes "12.500000".
    std::snprintf(number, sizeof number, "%f", value);
    replaceFieldText(field, number);
}

void confirmDialog(os::Hwnd dialog) {
    // Posted, so the call returns before the dialog handles OK.
    os::postMessageA(dialog, os::wmCommand, static_cast<os::WParam>(os::idOk), 0);
}

} // namespace ncbridge
