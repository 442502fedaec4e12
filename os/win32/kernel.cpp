// Kernel objects, threads and time: forwards to kernel32.
#include "os/kernel.h"

#include "os/win32/win32.h"

namespace os {

using oswin::handle;

// The security pointer is const only in the port's signature and is cast back to the form the
// platform declares; a null one gives default security.
Handle createMutexA(const void* security, int initialOwner, const char* name) {
    return handle(CreateMutexA(static_cast<LPSECURITY_ATTRIBUTES>(const_cast<void*>(security)),
                               initialOwner, name));
}

int releaseMutex(Handle mutex) {
    return ReleaseMutex(handle(mutex));
}

Handle createEventA(const void* security, int manualReset, int initialState, const char* name) {
    return handle(CreateEventA(static_cast<LPSECURITY_ATTRIBUTES>(const_cast<void*>(security)),
                               manualReset, initialState, name));
}

int setEvent(Handle event) {
    return SetEvent(handle(event));
}
int resetEvent(Handle event) {
    return ResetEvent(handle(event));
}

Dword waitForSingleObject(Handle object, Dword milliseconds) {
    return WaitForSingleObject(handle(object), milliseconds);
}

int closeHandle(Handle object) {
    return CloseHandle(handle(object));
}

// start goes through oswin::function because its C++ type differs from LPTHREAD_START_ROUTINE
// while the calling convention and argument sizes match; threadId is handed on as a DWORD pointer.
Handle createThread(const void* security, std::size_t stackSize, ThreadProc start, void* param,
                    Dword flags, ThreadId* threadId) {
    return handle(CreateThread(static_cast<LPSECURITY_ATTRIBUTES>(const_cast<void*>(security)),
                               stackSize, oswin::function<LPTHREAD_START_ROUTINE>(start), param,
                               flags, reinterpret_cast<LPDWORD>(threadId)));
}

// The result is the previous suspend count, so for a thread created suspended and resumed once, 1
// means it now runs.
Dword resumeThread(Handle thread) {
    return ResumeThread(handle(thread));
}

int terminateThread(Handle thread, Dword exitCode) {
    return TerminateThread(handle(thread), exitCode);
}

int getExitCodeThread(Handle thread, Dword* exitCode) {
    return GetExitCodeThread(handle(thread), reinterpret_cast<LPDWORD>(exitCode));
}

ThreadId getCurrentThreadId() {
    return GetCurrentThreadId();
}
ProcessId getCurrentProcessId() {
    return GetCurrentProcessId();
}

void sleep(Dword milliseconds) {
    Sleep(milliseconds);
}
// The count is 32-bit milliseconds and wraps after about 49.7 days, so intervals must be taken as
// unsigned differences.
Dword getTickCount() {
    return GetTickCount();
}

void getSystemTime(SystemTime* time) {
    // Only the size is checked here, so the fields of SystemTime must also keep SYSTEMTIME's order
    // for the cast to read correctly.
    static_assert(sizeof(SystemTime) == sizeof(SYSTEMTIME));
    GetSystemTime(reinterpret_cast<LPSYSTEMTIME>(time));
}

// This must be read before any other platform call on the same thread, since most of them
// overwrite the value.
Dword getLastError() {
    return GetLastError();
}
void setLastError(Dword error) {
    SetLastError(error);
}

} // namespace os
