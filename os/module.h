// Module loading (kernel32 shape): the program finds the library by file name and its exports by
// name, at the moment of each call.
#pragma once

#include "os/types.h"

namespace os {

// Null when the file cannot be loaded.
Module loadLibraryA(const char* fileName);
// Null when the module has no export of that name. The caller casts to the export's signature.
void* getProcAddress(Module module, const char* name);
int freeLibrary(Module module);
// Path of a module of the calling process (null: the executable). Returns the length copied,
// 0 on failure; a path that does not fit is cut to size - 1 bytes.
Dword getModuleFileNameA(Module module, char* fileName, Dword size);

} // namespace os
