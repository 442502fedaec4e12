// The library's exported interface. The program binds each export by name at each call; the
// names, argument lists and (on Windows) the stdcall convention and ordinals are fixed.
#pragma once

#include "os/types.h"

#if defined(_WIN32)
// Exported through ncbridge1.def, which gives the undecorated names and the ordinals.
#define NCBRIDGE_EXPORT extern "C"
#else
#define NCBRIDGE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

NCBRIDGE_EXPORT int OS_WINAPI installhook(os::Hwnd hostMain);
NCBRIDGE_EXPORT void OS_WINAPI EnableMap(int on);
NCBRIDGE_EXPORT int OS_WINAPI EnableEdit(int value);
NCBRIDGE_EXPORT int OS_WINAPI KeyBoardProc(unsigned kind, unsigned code);
NCBRIDGE_EXPORT os::LResult OS_WINAPI MouseProc(int code, os::WParam message, os::LParam data);
NCBRIDGE_EXPORT int OS_WINAPI UnHook(void);
NCBRIDGE_EXPORT int OS_WINAPI SetVer(int version);
NCBRIDGE_EXPORT int OS_WINAPI GetMaState(void);
NCBRIDGE_EXPORT int OS_WINAPI GetMaStep(void);
NCBRIDGE_EXPORT int OS_WINAPI SetPcState(os::Hwnd window, int kind);
