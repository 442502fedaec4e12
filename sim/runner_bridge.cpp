#include "sim/runner_bridge.h"

#include "os/module.h"

namespace simrun {

namespace {

template <typename F> void bind(os::Module module, const char* name, F*& slot) {
    slot = reinterpret_cast<F*>(os::getProcAddress(module, name));
}

} // namespace

bool Bridge::complete() const {
    return module != nullptr && installhook && EnableMap && EnableEdit && KeyBoardProc &&
           MouseProc && UnHook && SetVer && GetMaState && GetMaStep && SetPcState;
}

Bridge loadBridge(const char* fileName) {
    Bridge b;
    b.module = os::loadLibraryA(fileName);
    if (b.module == nullptr) {
        return b;
    }
    bind(b.module, "installhook", b.installhook);
    bind(b.module, "EnableMap", b.EnableMap);
    bind(b.module, "EnableEdit", b.EnableEdit);
    bind(b.module, "KeyBoardProc", b.KeyBoardProc);
    bind(b.module, "MouseProc", b.MouseProc);
    bind(b.module, "UnHook", b.UnHook);
    bind(b.module, "SetVer", b.SetVer);
    bind(b.module, "GetMaState", b.GetMaState);
    bind(b.module, "GetMaStep", b.GetMaStep);
    bind(b.module, "SetPcState", b.SetPcState);
    return b;
}

void unloadBridge(Bridge& bridge) {
    if (bridge.module != nullptr) {
        os::freeLibrary(bridge.module);
    }
    bridge = Bridge{};
}

} // namespace simrun
