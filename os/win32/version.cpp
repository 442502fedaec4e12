// A process's executable and its version resource: forwards to psapi and version.dll.
#include "os/version.h"

#include "os/win32/win32.h"

#include <psapi.h>
#include <winver.h>

namespace os {

using oswin::handle;

// A null module names the process's executable; the result is the length copied, and zero means
// failure.
Dword getModuleFileNameExA(Handle process, Module module, char* fileName, Dword size) {
    return GetModuleFileNameExA(handle(process), oswin::module(module), fileName, size);
}

Dword getFileVersionInfoSizeA(const char* fileName, Dword* handle) {
    DWORD h = 0;
    // The size returned is what getFileVersionInfoA's buffer needs; zero means the file has no
    // version resource or could not be read.
    Dword size = GetFileVersionInfoSizeA(fileName, &h);
    if (handle != nullptr) {
        *handle = h;
    }
    return size;
}

int getFileVersionInfoA(const char* fileName, Dword handle, Dword length, void* data) {
    return GetFileVersionInfoA(fileName, handle, length, data);
}

int verQueryValueA(const void* block, const char* subBlock, void** buffer, unsigned* length) {
    UINT l = 0;
    // buffer is set to point inside block and is valid only while block is; the length counts
    // characters for string values and bytes for the rest.
    BOOL ok = VerQueryValueA(block, subBlock, buffer, &l);
    if (length != nullptr) {
        *length = l;
    }
    return ok;
}

} // namespace os
