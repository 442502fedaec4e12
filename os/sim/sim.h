// Control of the simulated platform for tests and the simulation runner: reset, virtual time,
// simulated processes, forced failures, and inspection that the port itself does not offer.
#pragma once

#include "os/sim/event_log.h"
#include "os/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ossim {

// Forgets every window, kernel object, process, fault and event, sets the clock to 0 and
// registers the calling thread in the program's process ("Jogbridge.exe"). Threads created
// through the port must have ended.
void resetWorld();

// Virtual milliseconds since the reset.
std::uint64_t now();
// Makes getTickCount() return `ticks` now (to test the counter's wrap).
void setTickCount(os::Dword ticks);

// Processes. The calling thread starts in the program's process.
os::ProcessId programProcess();
os::ProcessId createProcess(const std::string& exePath);
// Moves the calling thread into a process (the simulated host runs its threads there).
void enterProcess(os::ProcessId process);
std::string processExePath(os::ProcessId process);
// Live allocations of virtualAllocEx in a process, and their bytes for a test to inspect or
// fill (addresses are the ones virtualAllocEx returned).
std::size_t liveAllocations(os::ProcessId process);
bool pokeProcessMemory(os::ProcessId process, std::uint32_t address, const void* bytes,
                       std::size_t size);

// Forced failures: the next `count` calls of the named port function fail (count < 0: every
// call until cleared). Names are the port's: "getKeyboardState", "openProcess",
// "virtualAllocEx", "writeProcessMemory", "readProcessMemory", "createMutexA", "createThread"
// (and the HID bus's, os/sim/hid_bus.h).
void failCalls(const std::string& function, int count);
void clearFaults();
// Consumes one forced failure of `function` if one is set; used by the port functions.
bool takeFault(const std::string& function);

// Names the calling thread in deadlock reports and the log.
void nameThread(const std::string& name);

// Deadlock report handler (default: print and abort). The handler runs under the world's lock
// and should end the process (a death test's child); when it returns, the threads stay blocked.
// A reset restores the default.
void setDeadlockHandler(std::function<void(const std::string&)> handler);

// The schedule's seed (see os/sim/world.h): none runs threads in wake order. OSSIM_SEED in the
// environment sets it for every world; a test may set its own, which lasts until the next reset.
void setScheduleSeed(std::optional<std::uint64_t> seed);
std::optional<std::uint64_t> scheduleSeed();

// Real milliseconds the thread holding the baton may go without a port call while other threads
// wait for it, before the world reports that code under test blocks outside the port (through
// the deadlock handler). Default 10 s, or OSSIM_WATCHDOG_MS; a reset restores it.
void setWatchdogLimit(std::uint64_t milliseconds);

// Calls `reader` with each window whose text the given thread reads with getWindowTextA (a read
// of another process's window, which sends no message and so is not in the log); none: stop.
// For the benchmarks' record of what a poll pass reads. A reset clears it.
void traceTextReads(os::ThreadId thread, std::function<void(os::Hwnd)> reader);

// A readable UTF-8 label of a window: class, caption and id.
std::string windowLabel(os::Hwnd window);

} // namespace ossim

namespace ossim {

// Version resources of executables, by path (ASCII case ignored): a file has none until a test
// gives it one. The product version's major number is the high word of productVersionMS.
void setFileProductVersion(const std::string& path, os::Dword productVersionMS,
                           os::Dword productVersionLS = 0);
void removeFileVersion(const std::string& path);

// Takes a module file away (loadLibraryA of that file name fails, as for a library not
// installed) or puts it back. Modules already loaded stay loaded.
void hideModuleFile(const std::string& fileName, bool hide);
// Takes one export out of a module file (getProcAddress finds no such name) or puts it back.
void hideExport(const std::string& fileName, const std::string& exportName, bool hide);

} // namespace ossim
