// Kernel objects, threads and time (kernel32 shape).
#pragma once

#include "os/types.h"

namespace os {

// waitForSingleObject results.
constexpr Dword waitObject0 = 0x00000000;
// Returned when a mutex's owning thread ended without releasing it; the waiter then owns the
// mutex.
constexpr Dword waitAbandoned = 0x00000080;
constexpr Dword waitTimeout = 0x00000102;
constexpr Dword waitFailed = 0xFFFFFFFF;
// Shares its value with waitFailed, but infinite is only passed as a timeout and waitFailed is
// only returned, so the two never meet.
constexpr Dword infinite = 0xFFFFFFFF;

// Error codes of getLastError that the system looks at.
constexpr Dword errorSuccess = 0;
constexpr Dword errorInvalidHandle = 6;
constexpr Dword errorNotEnoughMemory = 8;
constexpr Dword errorAccessDenied = 5;
constexpr Dword errorInvalidParameter = 87;
constexpr Dword errorNotOwner = 288;
constexpr Dword errorPartialCopy = 299;
constexpr Dword errorAlreadyExists = 183;
constexpr Dword errorModNotFound = 126;
constexpr Dword errorProcNotFound = 127;

// createThread flags and exit codes.
constexpr Dword createSuspended = 0x00000004;
// getExitCodeThread reports this while the thread still runs, so a thread that itself exits with
// 259 cannot be told from a running one.
constexpr Dword stillActive = 259;

// When the named mutex already exists, this returns a handle to it and getLastError gives
// errorAlreadyExists.
Handle createMutexA(const void* security, int initialOwner, const char* name);
int releaseMutex(Handle mutex);
Handle createEventA(const void* security, int manualReset, int initialState, const char* name);
int setEvent(Handle event);
int resetEvent(Handle event);
// Returns one of the wait results above.
Dword waitForSingleObject(Handle object, Dword milliseconds);
int closeHandle(Handle object);

Handle createThread(const void* security, std::size_t stackSize, ThreadProc start, void* param,
                    Dword flags, ThreadId* threadId);
Dword resumeThread(Handle thread);
int terminateThread(Handle thread, Dword exitCode);
int getExitCodeThread(Handle thread, Dword* exitCode);
ThreadId getCurrentThreadId();
ProcessId getCurrentProcessId();

void sleep(Dword milliseconds);
// Wraps to 0 after 2^32 milliseconds (about 49.7 days), so compare tick counts by unsigned
// difference, not by order.
Dword getTickCount();

// SYSTEMTIME: the current UTC date and time.
struct SystemTime {
    std::uint16_t wYear;
    std::uint16_t wMonth;
    std::uint16_t wDayOfWeek;
    std::uint16_t wDay;
    std::uint16_t wHour;
    std::uint16_t wMinute;
    std::uint16_t wSecond;
    std::uint16_t wMilliseconds;
};
void getSystemTime(SystemTime* time);

Dword getLastError();
void setLastError(Dword error);

} // namespace os
