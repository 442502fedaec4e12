// Memory of another process (kernel32 shape). The host's list view answers its item requests in
// its own process's memory, so a reader from outside allocates, writes and reads there.
#pragma once

#include "os/types.h"

namespace os {

constexpr Dword processVmOperation = 0x0008;
constexpr Dword processVmRead = 0x0010;
constexpr Dword processVmWrite = 0x0020;
constexpr Dword processQueryInformation = 0x0400;

constexpr Dword memCommit = 0x00001000;
constexpr Dword memReserve = 0x00002000;
constexpr Dword memRelease = 0x00008000;
constexpr Dword pageReadWrite = 0x04;

// Null when the process does not exist or access is refused.
Handle openProcess(Dword access, int inheritHandle, ProcessId processId);
// Null on failure. size 0 is a failure.
void* virtualAllocEx(Handle process, void* address, std::size_t size, Dword allocationType,
                     Dword protect);
int virtualFreeEx(Handle process, void* address, std::size_t size, Dword freeType);
int writeProcessMemory(Handle process, void* baseAddress, const void* buffer, std::size_t size,
                       std::size_t* written);
int readProcessMemory(Handle process, const void* baseAddress, void* buffer, std::size_t size,
                      std::size_t* read);

} // namespace os
