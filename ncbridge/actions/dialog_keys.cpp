/*
 * Routes the pendant's confirm and cancel keys to whichever host window is the current context,
 * using the context and dialog kind that other code records in state. Both functions only post
 * messages and never wait for the host to act, apart from one 20 ms pause. Branch order matters:
 * the fine-jog window wins over any message box, and a tool run turns the OK/cancel box's confirm
 * into a click on the tool-change button.
 */
#include "ncbridge/actions/dialog_keys.h"

#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"
#include "text/gbk_search.h"

namespace ncbridge {

namespace {

// WM_COMMAND carries the control id in wParam with lParam 0, as a dialog button would send it.
void postCommand(os::Hwnd window, int id) {
    os::postMessageA(window, os::wmCommand, static_cast<os::WParam>(id), 0);
}

// The tool-length dialog's button for going on after the tool change ("换刀后...").
os::Hwnd toolChangeButton() {
    // Walks the dialog's Button children in order, each findChild call starting after the previous
    // match.
    for (os::Hwnd child = findChild(state.activeDialog, nullptr, "Button", nullptr);
         child != nullptr; child = findChild(state.activeDialog, child, "Button", nullptr)) {
        // Overwrites the shared textBuffer on every button tried.
        text::readWindowText(child, textBuffer);
        if (text::containsText(textBuffer, "换刀后")) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

void confirmKey() {
    if (state.hostContext == kind::fineJogWindow) {
        if (state.fineJogWindow != nullptr) {
            tapKey(state.fineJogWindow, os::vkReturn);
            // The Return key goes first, then IDOK.
            postCommand(state.fineJogWindow, os::idOk);
        }
    } else if (state.dialogKind == kind::yesNoBox) {
        if (state.activeDialog != nullptr) {
            // IDYES goes first, then IDOK.
            postCommand(state.activeDialog, os::idYes);
            postCommand(state.activeDialog, os::idOk);
        }
    } else if (state.dialogKind == kind::okCancelBox && state.hostContext == kind::toolRun) {
        // During a tool run the box is the tool-length dialog: confirm clicks its "换刀后" button,
        // posting BM_CLICK twice.
        if (os::Hwnd button = toolChangeButton()) {
            os::postMessageA(button, os::bmClick, 0, 0);
            os::postMessageA(button, os::bmClick, 0, 0);
        }
    } else if (state.dialogKind == kind::okCancelBox) {
        if (state.activeDialog != nullptr) {
            tapKey(state.activeDialog, os::vkReturn);
            // The Return key gets 20 ms before the command ids follow.
            os::sleep(20);
            postCommand(state.activeDialog, os::idYes);
            postCommand(state.activeDialog, os::idOk);
        }
    } else if (state.hostContext == kind::homingDialog) {
        // The homing dialog's all-axes button is looked up with and without its "(&A)"
        // accelerator.
        os::Hwnd all = findChild(state.homingWindow, nullptr, nullptr, "全部轴");
        if (all == nullptr) {
            all = findChild(state.homingWindow, nullptr, nullptr, "全部轴(&A)");
        }
        if (all != nullptr) {
            os::postMessageA(all, os::bmClick, 0, 0);
        }
    }
}

void cancelKey() {
    if (state.hostContext == kind::fineJogWindow) {
        if (state.fineJogWindow != nullptr) {
            os::postMessageA(state.fineJogWindow, os::wmClose, 0, 0);
        }
    } else if (state.dialogKind == kind::yesNoBox || state.dialogKind == kind::okCancelBox) {
        if (state.activeDialog != nullptr) {
            // IDNO is posted first, then IDCANCEL.
            postCommand(state.activeDialog, os::idNo);
            postCommand(state.activeDialog, os::idCancel);
        }
    } else if (state.hostContext == kind::homingDialog) {
        if (state.homingWindow != nullptr) {
            os::postMessageA(state.homingWindow, os::wmClose, 0, 0);
        }
    }
}

} // namespace ncbridge
