// The program's resources: each known id has one handle per kind, which tells its id back.
#include "os/resources.h"
#include "os/kernel.h"
#include "os/sim/shell.h"
#include "os/sim/sim.h"

#include <cstdint>

namespace ossim {

namespace {

// The value getModuleHandleA(nullptr) returns; fromProgram accepts only this instance.
constexpr std::uintptr_t programModule = 0x400000;
// A resource handle is its base plus its id, so icon 136 is 0x7A10088 and bitmap 140 is 0x7B1008C.
constexpr std::uintptr_t iconBase = 0x7A10000;
constexpr std::uintptr_t bitmapBase = 0x7B10000;

bool isIcon(int id) {
    return id == 128 || id == 136 || id == 137 || id == 138;
}

bool fromProgram(os::Module instance) {
    return reinterpret_cast<std::uintptr_t>(instance) == programModule;
}

} // namespace

// The bounds are strict, so the base itself and anything at base + 0x10000 or beyond give 0, as do
// any other handles.
int resourceIdOf(const void* handle) {
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    for (std::uintptr_t base : {iconBase, bitmapBase}) {
        if (value > base && value < base + 0x10000) {
            return static_cast<int>(value - base);
        }
    }
    return 0;
}

} // namespace ossim

namespace os {

// Any named module gives null; only the program's own module is known.
Module getModuleHandleA(const char* moduleName) {
    return moduleName == nullptr ? reinterpret_cast<Module>(ossim::programModule) : nullptr;
}

// The forced fault is consumed before the other checks, so a failing call still uses up one fault.
Icon loadIconA(Module instance, int resourceId) {
    if (ossim::takeFault("loadIconA") || !ossim::fromProgram(instance) ||
        !ossim::isIcon(resourceId)) {
        setLastError(1813); // ERROR_RESOURCE_TYPE_NOT_FOUND
        return nullptr;
    }
    return reinterpret_cast<Icon>(ossim::iconBase + static_cast<std::uintptr_t>(resourceId));
}

Bitmap loadBitmapA(Module instance, int resourceId) {
    if (ossim::takeFault("loadBitmapA") || !ossim::fromProgram(instance) || resourceId != 140) {
        setLastError(1813);
        return nullptr;
    }
    return reinterpret_cast<Bitmap>(ossim::bitmapBase + static_cast<std::uintptr_t>(resourceId));
}

// Sizes and flags are ignored. A type that is neither icon nor bitmap gives null without setting
// the last error.
void* loadImageA(Module instance, int resourceId, unsigned type, int, int, unsigned) {
    if (type == imageIcon) {
        return loadIconA(instance, resourceId);
    }
    return type == imageBitmap ? loadBitmapA(instance, resourceId) : nullptr;
}

} // namespace os
