// The reader thread: blocks in synchronous reads of the receiver's input reports and forwards
// each one at once as a key event; after a failed read it drops the link for the status check
// to reopen.
#include "hostlink/binding.h"
#include "os/hid.h"
#include "os/kernel.h"
#include "pendant/key_event.h"
#include "pendant/link_handles.h"

#include <mutex>

namespace pendant {

namespace {
constexpr os::Dword idleTurnMs = 100;
} // namespace

int PendantLink::ReadInputReport() {
    Handles& h = *handles_;
    os::Handle input = os::invalidHandle();
    {
        std::lock_guard<PortLock> use(h.use);
        input = h.input.load();
        h.readGeneration = h.inputGeneration.load();
    }
    if (!isOpen(input)) {
        return 0;
    }
    if (readerStop != 0) {
        return 1;
    }
    unsigned char report[inputReportSize] = {4, 0, 0, 0, 0, 0};
    os::Dword read = 0;
    // Only the reader closes this handle while it runs (the close stops the reader first), so it
    // stays open for the whole read without a lock; the close cancels the read instead.
    if (os::readFile(input, report, inputReportSize, &read, nullptr) != 1) {
        return 0;
    }
    const KeyEvent event = decodeInputReport(report);
    hostlink::ForwardKeyEvent(event.kind, event.code);
    return 1;
}

os::Dword OS_WINAPI ReaderThread(void* param) {
    auto* self = static_cast<PendantLink*>(param);
    PendantLink::Handles& h = *self->handles_;
    while (self->readerStop == 0) {
        if (!self->inputOpen()) {
            os::sleep(idleTurnMs);
            continue;
        }
        if (self->ReadInputReport() != 0) {
            continue;
        }
        // A read ended by the close (it cancels the read) is no broken link: the closer takes
        // the handles, and linkOk stays as it is, so a lock keeps the link closed.
        if (self->readerStop != 0) {
            break;
        }
        std::lock_guard<PortLock> use(h.use);
        if (isOpen(h.input.load()) && h.inputGeneration.load() == h.readGeneration) {
            os::Handle feature = h.feature.exchange(os::invalidHandle());
            os::Handle input = h.input.exchange(os::invalidHandle());
            if (isOpen(feature)) {
                os::closeHandle(feature);
            }
            os::closeHandle(input);
            linkOk = 0;
        }
    }
    self->readerThreadId = 0;
    return 0;
}

} // namespace pendant
