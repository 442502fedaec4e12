// The library loaded directly, without the program around it (the benchmarks drive it so):
// through the port by its file name, every export looked up by name through the program's
// binding. A missing library or export leaves its pointer null.
#pragma once

#include "hostlink/exports.h"
#include "os/types.h"

namespace simrun {

struct Bridge {
    os::Module module = nullptr;
    int(OS_WINAPI* installhook)(os::Hwnd hostMain) = nullptr;
    void(OS_WINAPI* EnableMap)(int on) = nullptr;
    int(OS_WINAPI* EnableEdit)(int value) = nullptr;
    int(OS_WINAPI* KeyBoardProc)(unsigned kind, unsigned code) = nullptr;
    os::LResult(OS_WINAPI* MouseProc)(int code, os::WParam message, os::LParam data) = nullptr;
    int(OS_WINAPI* UnHook)() = nullptr;
    int(OS_WINAPI* SetVer)(int version) = nullptr;
    int(OS_WINAPI* GetMaState)() = nullptr;
    int(OS_WINAPI* GetMaStep)() = nullptr;
    int(OS_WINAPI* SetPcState)(os::Hwnd window, int kind) = nullptr;

    // True when the library and all ten exports were found.
    bool complete() const;
};

Bridge loadBridge(const char* fileName);
void unloadBridge(Bridge& bridge);

} // namespace simrun
