// The library module: loaded by file name when first needed, and again at every call while it
// cannot be found, so a library copied in after start-up is picked up by the next call.
#include "hostlink/binding.h"

#include "os/module.h"

namespace hostlink {

std::atomic<os::Module> libraryModule{nullptr};

bool LoadLibraryModule() {
    if (libraryModule.load() != nullptr) {
        return true;
    }
    os::Module loaded = os::loadLibraryA(libraryFileName);
    if (loaded == nullptr) {
        return false;
    }
    // Two threads may load at once: the one that comes second gives its reference back, so the
    // library is not kept loaded past the shut-down's free.
    os::Module expected = nullptr;
    if (!libraryModule.compare_exchange_strong(expected, loaded)) {
        os::freeLibrary(loaded);
    }
    return true;
}

void FreeLibraryModule() {
    os::Module module = libraryModule.exchange(nullptr);
    if (module != nullptr) {
        os::freeLibrary(module);
    }
}

} // namespace hostlink
