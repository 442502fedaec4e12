// The tray program's entry, for WinMain and for the simulation runner.
//
// RunDriverApp runs the whole program on the calling thread, which becomes its user-interface
// thread: the single-instance guard, the hidden main dialog with its start-up, the modal loop
// until the exit command, the shut-down. It returns the process's exit code (0), at once when
// another instance already runs. In the simulation, call it on a thread created through the
// port; RequestExit, from any thread, asks the running program to end as the tray menu's
// "退出" does, and RunDriverApp returns once the shut-down is done.
#pragma once

#include "os/types.h"

namespace app {

int RunDriverApp();

// The hidden main window while the program runs, else null.
os::Hwnd MainWindow();

// Posts the exit command to the main window; false when no main window is running.
bool RequestExit();

} // namespace app
