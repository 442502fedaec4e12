// Host discovery: NcStudio's main window recognised in the foreground, its executable's version,
// and its dialogs watched by caption and by standard buttons while it is bound.
#pragma once

#include "os/types.h"

#include <atomic>
#include <string>

namespace hostlink {

extern const char* const defaultHostCaption; // "Quellan无线手轮JW40驱动 维宏系统专用"

// User-interface thread only.
extern std::string hostModulePath;
extern int hostVersionFlag;
extern std::string hostCaption;
// Read by the poll thread.
extern std::atomic<int> mappingActive;

// What the main window keeps between checks.
struct DiscoveryState {
    os::Hwnd lastExaminedWindow = nullptr;
    int holdOffCount = 0;
};

int CheckForeground(DiscoveryState& state, os::Hwnd window);
void ReadHostModulePath(os::ProcessId processId);
int ReadHostVersion();
int ExamineDialog(DiscoveryState& state, os::Hwnd window);
int ClassifyDialog(os::Hwnd window);

} // namespace hostlink
