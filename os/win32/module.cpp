// Module loading: forwards to kernel32.
#include "os/module.h"

#include "os/win32/win32.h"

namespace os {

// Each successful load raises the module's reference count, so each call needs a matching
// freeLibrary; a failed load returns a null module.
Module loadLibraryA(const char* fileName) {
    return oswin::module(LoadLibraryA(fileName));
}

void* getProcAddress(Module module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(oswin::module(module), name));
}

int freeLibrary(Module module) {
    return FreeLibrary(oswin::module(module));
}

Dword getModuleFileNameA(Module module, char* fileName, Dword size) {
    return GetModuleFileNameA(oswin::module(module), fileName, size);
}

} // namespace os
