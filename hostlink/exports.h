// The library's ten exports as the caller sees them: the name each is looked up by and the
// signature it is called with. Everything outside the library that calls an export resolves it
// here, so the caller's side of the signatures is written down once.
#pragma once

#include "os/module.h"
#include "os/types.h"

namespace hostlink {

// One export: its name in the library's export table and its function type.
template <typename F> struct Export {
    using Fn = F;
    const char* name;
};

inline constexpr Export<int(OS_WINAPI*)(os::Hwnd hostMain)> installhookExport{"installhook"};
inline constexpr Export<void(OS_WINAPI*)(int on)> enableMapExport{"EnableMap"};
inline constexpr Export<int(OS_WINAPI*)(int value)> enableEditExport{"EnableEdit"};
inline constexpr Export<int(OS_WINAPI*)(unsigned kind, unsigned code)> keyBoardProcExport{
    "KeyBoardProc"};
inline constexpr Export<os::LResult(OS_WINAPI*)(int code, os::WParam message, os::LParam data)>
    mouseProcExport{"MouseProc"};
inline constexpr Export<int(OS_WINAPI*)()> unHookExport{"UnHook"};
inline constexpr Export<int(OS_WINAPI*)(int version)> setVerExport{"SetVer"};
inline constexpr Export<int(OS_WINAPI*)()> getMaStateExport{"GetMaState"};
inline constexpr Export<int(OS_WINAPI*)()> getMaStepExport{"GetMaStep"};
inline constexpr Export<int(OS_WINAPI*)(os::Hwnd window, int kind)> setPcStateExport{"SetPcState"};

// The export's address in `module` as its own function type; null when the module is null or
// has no export of that name.
template <typename Fn> Fn resolveExport(os::Module module, Export<Fn> e) {
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Fn>(os::getProcAddress(module, e.name));
}

} // namespace hostlink
