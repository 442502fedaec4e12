// Which implementation of the port the contract suite runs on, for the few behaviours where Wine
// differs from Windows. The simulation follows Windows; under Wine those checks are skipped with
// the reason, so that the suite still holds Wine to everything else.
#pragma once

#include "os/module.h"

namespace contract {

// Wine's ntdll exports wine_get_version; Windows' does not, and the simulation has no ntdll.
inline bool onWine() {
    static const bool wine = [] {
        os::Module ntdll = os::loadLibraryA("ntdll.dll");
        return ntdll != nullptr && os::getProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

} // namespace contract
