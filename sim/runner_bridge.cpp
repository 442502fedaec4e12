/*
 * Loads the library by file name through the os port and resolves its ten exports by the names
 * hostlink supplies, so callers can drive it without the program. unloadBridge frees the library
 * and resets every pointer.
 */
#include "sim/runner_bridge.h"

#include "os/module.h"

namespace simrun {

bool Bridge::complete() const {
    // Every pointer must be non-null, so a library that loaded but lacks one export is not
    // complete.
    return module != nullptr && installhook && EnableMap && EnableEdit && KeyBoardProc &&
           MouseProc && UnHook && SetVer && GetMaState && GetMaStep && SetPcState;
}

Bridge loadBridge(const char* fileName) {
    Bridge b;
    b.module = os::loadLibraryA(fileName);
    if (b.module == nullptr) {
        // The load failed, so every export pointer stays null and complete() is false.
        return b;
    }
    b.installhook = hostlink::resolveExport(b.module, hostlink::installhookExport);
    b.EnableMap = hostlink::resolveExport(b.module, hostlink::enableMapExport);
    b.EnableEdit = hostlink::resolveExport(b.module, hostlink::enableEditExport);
    b.KeyBoardProc = hostlink::resolveExport(b.module, hostlink::keyBoardProcExport);
    b.MouseProc = hostlink::resolveExport(b.module, hostlink::mouseProcExport);
    b.UnHook = hostlink::resolveExport(b.module, hostlink::unHookExport);
    b.SetVer = hostlink::resolveExport(b.module, hostlink::setVerExport);
    b.GetMaState = hostlink::resolveExport(b.module, hostlink::getMaStateExport);
    b.GetMaStep = hostlink::resolveExport(b.module, hostlink::getMaStepExport);
    b.SetPcState = hostlink::resolveExport(b.module, hostlink::setPcStateExport);
    return b;
}

void unloadBridge(Bridge& bridge) {
    if (bridge.module != nullptr) {
        os::freeLibrary(bridge.module);
    }
    // Resetting to a default Bridge nulls the module and all exports, so a second unload frees
    // nothing.
    bridge = Bridge{};
}

} // namespace simrun
