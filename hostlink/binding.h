// The program's side of the host control library: it is loaded by file name, every export is
// looked up by name at every call, and a missing library or export makes the call a no-op. This
// is the one place that knows the exports' signatures from the caller's side.
#pragma once

#include "os/types.h"

#include <atomic>

namespace hostlink {

constexpr const char* libraryFileName = "ncbridge1.dll";

extern std::atomic<os::Module> libraryModule;
extern std::atomic<os::Hwnd> hostWindow;
// GUI thread of hostWindow; 0 = no host bound.
extern std::atomic<os::ThreadId> hostThreadId;
// 0 while the pendant is locked.
extern std::atomic<int> pendantEnabled;
// 0, 32 or 128: the host state as the pendant display shows it.
extern std::atomic<int> displayStateBits;

// Loads the library when it is not loaded; false when it cannot be.
bool LoadLibraryModule();
// Frees the library (at shut-down) and forgets it.
void FreeLibraryModule();

// The wrappers, one per export.
int BindHost(os::Hwnd window);               // installhook
void SetHostState(os::Hwnd window, int state); // SetPcState, and displayStateBits
int Unbind();                                 // UnHook
void EnableMapping(int on);                   // EnableMap
void SelectVersion(int versionFlag);          // SetVer
void PollState();                             // GetMaState
// GetMaStep; false (step untouched) when the library or export is missing.
bool PollStep(int& step);
int EnableEdit(int value);
os::LResult MouseProc(int code, os::WParam message, os::LParam data);

// A pendant key event into KeyBoardProc: dropped while locked or unbound; restores a minimised
// host without activating it and attaches the calling thread's input to the host's thread.
int ForwardKeyEvent(unsigned kind, unsigned code);
void AttachHostInput();

} // namespace hostlink
