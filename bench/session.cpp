#include "bench/session.h"

#include "hostlink/binding.h"
#include "pendant/link.h"

#include "os/input.h"
#include "os/kernel.h"

namespace bench {

Session::Session(int layout) : layout_(layout) {
    resetPlatform();
    simhost::HostProgram::Options options;
    options.layout = layout;
    options.onThreadStart = hostThreadStart();
    host_ = std::make_unique<simhost::HostProgram>(options);
    if (!host_->start()) {
        return;
    }
    if (!hostlink::LoadLibraryModule()) {
        return;
    }
    // The program's side as its status check leaves it with the receiver open, NcStudio found
    // and the pendant enabled; the calling thread forwards keys as the reader thread does,
    // attached for good. Then the program's binding when it finds NcStudio in front.
    const simhost::HostWindows& w = host_->windows();
    pendant::link().connected = 1;
    hostlink::hostWindow = w.main;
    hostlink::hostThreadId = host_->threadId();
    hostlink::pendantEnabled = 1;
    pendant::link().readerThreadId = os::getCurrentThreadId();
    hostlink::SelectVersion(layout - 1);
    if (hostlink::Unbind() == 0 || hostlink::BindHost(w.main) == 0) {
        return;
    }
    hostlink::SetHostState(w.main, 0);
    hostlink::EnableMapping(1);
    hostlink::AttachHostInput();
    // Let NcStudio handle what the binding posted before anything is measured; then the poll's
    // first pass, which the keys' guards rely on (run state, step).
    os::sleep(100);
    int step = 0;
    hostlink::PollState();
    hostlink::PollStep(step);
    ok_ = true;
}

Session::~Session() {
    stopPolling();
    hostlink::hostThreadId = 0;
    hostlink::hostWindow = nullptr;
    hostlink::AttachHostInput(); // detaches
    pendant::link().readerThreadId = 0;
    pendant::link().connected = 0;
    hostlink::FreeLibraryModule();
    host_.reset();
}

void Session::key(unsigned code, os::Dword holdMs) {
    hostlink::ForwardKeyEvent(keyDown, code);
    os::sleep(holdMs);
    hostlink::ForwardKeyEvent(keysUp, 0);
}

void Session::startPolling() {
    if (pollThread_ != nullptr) {
        return;
    }
    stopPoll_ = false;
    pollThread_ = os::createThread(nullptr, 0, &Session::poll, this, 0, nullptr);
}

void Session::stopPolling() {
    if (pollThread_ == nullptr) {
        return;
    }
    stopPoll_ = true;
    os::waitForSingleObject(pollThread_, os::infinite);
    os::closeHandle(pollThread_);
    pollThread_ = nullptr;
}

os::Dword OS_WINAPI Session::poll(void* self) {
    auto* s = static_cast<Session*>(self);
    while (!s->stopPoll_) {
        int step = 0;
        hostlink::PollState();
        hostlink::PollStep(step);
        os::sleep(80);
    }
    return 0;
}

} // namespace bench
