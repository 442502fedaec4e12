// SetPcState: the program's reports of which host dialog is open. From them the library keeps
// the context it works in, the last dialog kind and the dialog handles. A message box or the
// parameter window suspends the context until the next other report; a run the pendant started
// outlives a few main-view reports and then lasts as long as the host shows it running.
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/library_state.h"

using namespace ncbridge;

using namespace ncbridge::kind;

namespace {

void storeWindowSlots(os::Hwnd window, int kind, int old) {
    if (kind == fineJogWindow) {
        state.fineJogWindow = window;
        if (old != fineJogWindow) {
            bindFineJogButtons();
        }
        state.homingWindow = nullptr;
        return;
    }
    state.fineJogWindow = nullptr;
    state.homingWindow = kind == homingDialog ? window : nullptr;
    if (kind == parameterWindow) {
        // Its settings may change while it is open: read the lift height again next time.
        state.paramValueCached = 0;
    }
}

// Kind 0: the host shows its main view again.
int mainViewReport(int current) {
    state.activeDialog = nullptr;
    if (current >= homingDialog) {
        state.hostContext = mainView;
        return current;
    }
    if (current == lineRun || current == toolRun) {
        state.dialogKind = current;
    }
    if (state.contextHoldCount != 0) {
        return --state.contextHoldCount;
    }
    if (runState() == 0) {
        state.hostContext = mainView;
    }
    return 0;
}

} // namespace

int OS_WINAPI SetPcState(os::Hwnd window, int kind) {
    const int old = state.hostContext;
    storeWindowSlots(window, kind, old);

    if (kind == parameterWindow || kind == yesNoBox || kind == okCancelBox) {
        state.dialogKind = kind == okCancelBox ? okCancelBox : yesNoBox;
        state.activeDialog = window;
        // A second box over the first finds the context at 0 and keeps the first one saved.
        if (old != mainView) {
            state.savedHostContext = old;
        }
        state.hostContext = mainView;
        return old;
    }

    if (state.savedHostContext != 0) {
        state.hostContext = state.savedHostContext;
        state.savedHostContext = 0;
    }
    const int current = state.hostContext;
    state.dialogKind = kind;
    if (kind == mainView) {
        return mainViewReport(current);
    }
    state.activeDialog = window;
    if (kind == toolLengthDialog) {
        // The tool-length dialog answers like an OK/Cancel box; the context under it comes back
        // when it closes.
        state.dialogKind = okCancelBox;
        if (current != 0) {
            state.savedHostContext = current;
        }
    }
    state.hostContext = kind;
    return current;
}
