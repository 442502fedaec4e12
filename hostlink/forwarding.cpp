// Key forwarding: a pendant key event reaches KeyBoardProc only while the pendant is enabled and
// a host is bound, with the forwarding thread's input attached to the host's GUI thread so that
// the modifier keys the library holds down are the host's too.
#include "hostlink/binding.h"
#include "hostlink/exports.h"
#include "pendant/display.h"
#include "pendant/link.h"

#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

namespace hostlink {

namespace {

// Keys come from the reader thread and, posted to the main window, from the user-interface
// thread. Each thread attaches its own input: one id shared by both would let the second thread
// find it equal to the host's and skip its own attachment, and its modifier keys would reach
// the host without effect.
thread_local os::ThreadId attachedThreadId = 0;

// Only the reader thread stays attached between events.
bool keepsAttachment() {
    return os::getCurrentThreadId() == pendant::link().readerThreadId.load();
}

void CallKeyBoardProc(unsigned kind, unsigned code) {
    if (!LoadLibraryModule()) {
        return;
    }
    if (auto keyBoardProc = resolveExport(libraryModule.load(), keyBoardProcExport)) {
        keyBoardProc(kind, code);
    }
    pendant::frameResend = 1;
}

} // namespace

void AttachHostInput() {
    os::ThreadId host = hostThreadId.load();
    if (attachedThreadId == host) {
        return;
    }
    os::ThreadId self = os::getCurrentThreadId();
    if (attachedThreadId != 0 && os::attachThreadInput(attachedThreadId, self, 0) != 0) {
        attachedThreadId = 0;
    }
    if (host != 0 && os::attachThreadInput(host, self, 1) != 0) {
        attachedThreadId = host;
    }
}

int ForwardKeyEvent(unsigned kind, unsigned code) {
    os::ThreadId host = hostThreadId.load();
    if (pendantEnabled.load() == 0 || host == 0) {
        return 0;
    }
    os::Hwnd window = hostWindow.load();
    if (os::isIconic(window) != 0) {
        os::showWindow(window, os::swShowNoActivate);
    }
    if (keepsAttachment()) {
        AttachHostInput();
        CallKeyBoardProc(kind, code);
        return 1;
    }
    // Any other forwarder (the user-interface thread, which owns the tray menu and the About
    // box) is attached for its call only. It joins the host's input and leaves it again itself,
    // so the reader's attachment to the host stays as it was.
    os::ThreadId self = os::getCurrentThreadId();
    bool attached = os::attachThreadInput(self, host, 1) != 0;
    CallKeyBoardProc(kind, code);
    if (attached) {
        os::attachThreadInput(self, host, 0);
    }
    return 1;
}

} // namespace hostlink
