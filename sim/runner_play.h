// One simulated session: NcStudio, the pendant and the real program started together, then the
// session's commands played one by one, each followed by what it caused, in virtual time.
#pragma once

#include "sim/host_program.h"
#include "sim/pendant_device.h"
#include "sim/session_script.h"

#include "os/types.h"

#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <string>

namespace simrun {

class Session {
public:
    explicit Session(int layout);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts NcStudio and the program and prints the program's start-up; false if either failed.
    bool start();
    void play(const Command& command);
    // Ends the program if the session did not, stops NcStudio; 0 when the program ended cleanly.
    int finish();

private:
    void act(const Command& command);
    void pressKey(const Command& command);
    void bringForward(bool ncStudio);
    void closeHostWindow();
    os::Hwnd mainWindow() const;
    void report();

    int layout_;
    std::unique_ptr<simhost::HostProgram> host_;
    std::unique_ptr<simpendant::Pendant> pendant_;
    os::Handle appThread_ = nullptr;
    os::ThreadId appThreadId_ = 0;
    os::Handle otherThread_ = nullptr;
    os::ThreadId otherThreadId_ = 0;
    os::Hwnd hostOpened_ = nullptr; // the dialog or message box the session opened last
    std::size_t mark_ = 0;
    std::set<os::Hwnd> hostWindows_;
    // NcStudio's threads (its window thread and its timer), noted as each starts.
    std::array<std::atomic<os::ThreadId>, 4> hostThreads_{};
    void noteHostThread(os::ThreadId thread);
};

// A UTF-8 session file in the system's code page (GBK); bytes that do not convert are dropped.
std::string utf8ToGbk(const std::string& utf8);

} // namespace simrun
