// The pendant's display: the 4-byte display frame built from NcStudio's jog step and the host
// state bits, sent as 8-byte feature reports with report id 6 by the poll thread, which also
// keeps the library's state reader running; and the stopping of both worker threads.
#pragma once

#include "os/types.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace pendant {

using DisplayFrame = std::array<std::uint8_t, 4>;

extern std::atomic<int> hostStep;
extern DisplayFrame lastFrame; // poll thread only (and start-up, before it runs)
extern std::atomic<int> frameResend;
extern std::atomic<int> pollStop;
extern std::atomic<os::Handle> stopEvent;
extern std::atomic<os::Handle> pollThread;
extern std::atomic<os::ThreadId> pollThreadId;

// FE FD, the UTC day of the month, (state bits & 0xC0) | (step & 0x3F).
DisplayFrame BuildDisplayFrame();
// In 7-byte pieces behind report id 6; length 0 sends nothing and succeeds.
int SendFeatureData(const std::uint8_t* data, std::uint8_t length);
void SendDisplayFrame();
os::Dword OS_WINAPI PollThread(void* param);
// Creates the poll thread suspended, keeps its handle and id, resumes it.
int StartPollThread(void* param);
// The About dialog's re-pair button; reports its outcome in a message box owned by `owner`.
void SendDownloadCommand(os::Hwnd owner);
// Closes the link, stops the poll thread (about 2 s at most, then terminated).
void StopWorkers();

} // namespace pendant
