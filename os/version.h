// A process's executable and its version resource (psapi and version.dll shape).
#pragma once

#include "os/types.h"

namespace os {

// VS_FIXEDFILEINFO.
struct FixedFileInfo {
    Dword dwSignature;
    Dword dwStrucVersion;
    Dword dwFileVersionMS;
    Dword dwFileVersionLS;
    Dword dwProductVersionMS;
    Dword dwProductVersionLS;
    Dword dwFileFlagsMask;
    Dword dwFileFlags;
    Dword dwFileOS;
    Dword dwFileType;
    Dword dwFileSubtype;
    Dword dwFileDateMS;
    Dword dwFileDateLS;
};

// psapi: path of a module of an opened process (null module: its executable). Returns the
// length copied, 0 on failure.
Dword getModuleFileNameExA(Handle process, Module module, char* fileName, Dword size);

// version.dll. 0 when the file has no version resource.
Dword getFileVersionInfoSizeA(const char* fileName, Dword* handle);
int getFileVersionInfoA(const char* fileName, Dword handle, Dword length, void* data);
// subBlock "\\" gives the FixedFileInfo.
int verQueryValueA(const void* block, const char* subBlock, void** buffer, unsigned* length);

} // namespace os
