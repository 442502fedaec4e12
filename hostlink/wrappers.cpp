// One wrapper per export: the library is loaded if needed and the export looked up by name at
// every call; a missing library or export makes the call a no-op with the wrapper's failure
// value.
#include "hostlink/binding.h"
#include "hostlink/exports.h"
#include "pendant/link.h"

#include "os/window.h"

namespace hostlink {

std::atomic<os::Hwnd> hostWindow{nullptr};
std::atomic<os::ThreadId> hostThreadId{0};
std::atomic<int> pendantEnabled{0};
std::atomic<int> displayStateBits{0};

namespace {

// The export, or null when the library cannot be loaded or lacks it.
template <typename Fn> Fn lookUp(Export<Fn> e) {
    if (!LoadLibraryModule()) {
        return nullptr;
    }
    return resolveExport(libraryModule.load(), e);
}

} // namespace

int BindHost(os::Hwnd window) {
    if (!LoadLibraryModule()) {
        return 0;
    }
    // A host is bound only while the receiver is open.
    if (pendant::link().connected.load() == 0) {
        return 0;
    }
    auto installhook = lookUp(installhookExport);
    if (installhook == nullptr) {
        return 0;
    }
    hostWindow = window;
    return installhook(window);
}

void SetHostState(os::Hwnd window, int state) {
    if (!LoadLibraryModule()) {
        return;
    }
    // Windows of other threads and programs never reach the library or the display. A window
    // that is gone has no thread: it never matches, not even while no host is bound.
    os::ThreadId thread = os::getWindowThreadProcessId(window, nullptr);
    if (thread == 0 || thread != hostThreadId.load()) {
        return;
    }
    if (auto setPcState = lookUp(setPcStateExport)) {
        setPcState(window, state);
    }
    bool dialogUp = state == 2 || state == 5 || state == 6 || state == 64;
    displayStateBits = dialogUp ? 128 : (state & 0xFF);
}

int Unbind() {
    auto unHook = lookUp(unHookExport);
    return unHook != nullptr ? unHook() : 0;
}

void EnableMapping(int on) {
    if (auto enableMap = lookUp(enableMapExport)) {
        enableMap(on);
    }
}

void SelectVersion(int versionFlag) {
    if (auto setVer = lookUp(setVerExport)) {
        setVer(versionFlag);
    }
}

void PollState() {
    if (auto getMaState = lookUp(getMaStateExport)) {
        getMaState();
    }
}

bool PollStep(int& step) {
    auto getMaStep = lookUp(getMaStepExport);
    if (getMaStep == nullptr) {
        return false;
    }
    step = getMaStep();
    return true;
}

int EnableEdit(int value) {
    auto enableEdit = lookUp(enableEditExport);
    return enableEdit != nullptr ? enableEdit(value) : 0;
}

os::LResult MouseProc(int code, os::WParam message, os::LParam data) {
    auto mouseProc = lookUp(mouseProcExport);
    return mouseProc != nullptr ? mouseProc(code, message, data) : 0;
}

} // namespace hostlink
