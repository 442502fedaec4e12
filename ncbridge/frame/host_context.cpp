// SetPcState: the program's reports of which host dialog is open. The context bookkeeping
// (hostContext, dialogKind, the dialog handles, suspension and the hold count) is built with
// the context reports; until then a report changes nothing and answers the current context.
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/library_state.h"

using namespace ncbridge;

int OS_WINAPI SetPcState(os::Hwnd /*window*/, int /*kind*/) {
    return state.hostContext;
}
