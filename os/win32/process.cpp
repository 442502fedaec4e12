// Memory of another process: forwards to kernel32.
#include "os/process.h"

#include "os/win32/win32.h"

namespace os {

using oswin::handle;

// The access rights asked for here limit what the allocation, write and read calls may do with the
// handle, which must be closed with closeHandle.
Handle openProcess(Dword access, int inheritHandle, ProcessId processId) {
    return handle(OpenProcess(access, inheritHandle, processId));
}

void* virtualAllocEx(Handle process, void* address, std::size_t size, Dword allocationType,
                     Dword protect) {
    // The returned address belongs to the other process and means something only there: it may be
    // passed to the free, write and read calls, never dereferenced here.
    return VirtualAllocEx(handle(process), address, size, allocationType, protect);
}

int virtualFreeEx(Handle process, void* address, std::size_t size, Dword freeType) {
    return VirtualFreeEx(handle(process), address, size, freeType);
}

int writeProcessMemory(Handle process, void* baseAddress, const void* buffer, std::size_t size,
                       std::size_t* written) {
    // written and read are reinterpreted as SIZE_T pointers, which win32.h checks have the size of
    // std::size_t; a null one stays null.
    return WriteProcessMemory(handle(process), baseAddress, buffer, size,
                              reinterpret_cast<SIZE_T*>(written));
}

int readProcessMemory(Handle process, const void* baseAddress, void* buffer, std::size_t size,
                      std::size_t* read) {
    return ReadProcessMemory(handle(process), baseAddress, buffer, size,
                             reinterpret_cast<SIZE_T*>(read));
}

} // namespace os
