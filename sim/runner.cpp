// jogbridge-sim: a pendant session against the simulated NcStudio, in virtual time.
//
// Plays the program's part in short: loads the library by its file name, binds it to NcStudio
// (SetVer, UnHook, installhook, SetPcState, EnableMap), polls GetMaState and GetMaStep every
// 80 ms on a thread of its own, and forwards a scripted list of pendant key presses and releases
// to KeyBoardProc with its input attached to NcStudio's thread. After each key it prints what
// NcStudio received, what it shows and the step code read back.
//
// Usage: jogbridge-sim [1|2]   (NcStudio's window layout; without it, a session for each)
#include "sim/host_process.h"
#include "sim/host_program.h"
#include "sim/runner_bridge.h"
#include "sim/runner_timeline.h"

#include "os/input.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr unsigned keyDown = 256; // kind of a pendant event while a key is held
constexpr unsigned keysUp = 257;

struct Poll {
    simrun::Bridge* bridge = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int> state{0};
    std::atomic<int> step{15};

    static os::Dword OS_WINAPI run(void* self) {
        ossim::nameThread("poll");
        auto* p = static_cast<Poll*>(self);
        while (!p->stop) {
            p->state = p->bridge->GetMaState();
            p->step = p->bridge->GetMaStep();
            os::sleep(80);
        }
        return 0;
    }
};

struct Key {
    unsigned code;
    const char* what;
    os::Dword holdMs;  // between the press and the release
    os::Dword afterMs; // after the release, before the host is looked at
    std::function<void()> before;
};

const char* runStateName(int status) {
    switch (status & 3) {
    case 0:
        return "idle";
    case 1:
        return "running";
    default:
        return "paused";
    }
}

// One session against NcStudio in the given layout; 0 when it ran.
int session(int layout) {
    ossim::resetWorld();
    ossim::nameThread("pendant");
    simhost::HostProgram host({layout, simhost::HostOptions{}, simhost::ncStudioProcess()});
    if (!host.start()) {
        std::printf("NcStudio did not start\n");
        return 1;
    }
    const simhost::HostWindows& w = host.windows();

    simrun::Bridge bridge = simrun::loadBridge("ncbridge1.dll");
    if (!bridge.complete()) {
        std::printf("ncbridge1.dll %s\n",
                    bridge.module == nullptr ? "could not be loaded" : "lacks one of its exports");
        return 1;
    }

    std::printf("Jogbridge simulated session: NcStudio layout %d (version %d), in virtual time\n",
                layout, layout - 1);
    std::printf("NcStudio shows: %s\n\n", simrun::hostShows().c_str());

    // Binding, as the program does when it finds NcStudio in the foreground.
    std::size_t bindMark = ossim::eventCount();
    std::printf("[%7.3f s] binding: SetVer(%d), UnHook, installhook, SetPcState(main, 0), "
                "EnableMap(1); polling every 80 ms\n",
                static_cast<double>(ossim::now()) / 1000.0, layout - 1);
    bridge.SetVer(layout - 1);
    if (bridge.UnHook() != 0 && bridge.installhook(w.main) != 0) {
        bridge.SetPcState(w.main, 0);
    }
    bridge.EnableMap(1);
    os::ThreadId self = os::getCurrentThreadId();
    os::attachThreadInput(self, host.threadId(), 1);

    Poll poll;
    poll.bridge = &bridge;
    os::ThreadId pollThread = 0;
    os::Handle pollHandle = os::createThread(nullptr, 0, &Poll::run, &poll, 0, &pollThread);
    os::sleep(200);
    simrun::printReceived(ossim::eventsSince(bindMark), {self, pollThread});
    std::printf("    read back: %s, step code %s\n\n", runStateName(poll.state),
                simrun::stepName(poll.step).c_str());

    os::Hwnd messageBox = nullptr;
    const Key script[] = {
        {27, "0.1 mm step", 50, 150, nullptr},
        {37, "jog X+ (one step)", 50, 150, nullptr},
        {37, "jog X+ (one step)", 50, 150, nullptr},
        {30, "step up (0.5 mm)", 50, 150, nullptr},
        {48, "jog Y- (one step)", 50, 150, nullptr},
        {26, "continuous jog mode", 50, 200, nullptr},
        {51, "jog Z+ held 600 ms", 600, 150, nullptr},
        {2, "start", 50, 150, nullptr},
        {2, "pause", 50, 150, nullptr},
        {2, "resume", 50, 150, nullptr},
        {4, "pause (command id)", 50, 150, nullptr},
        {3, "stop (command id)", 50, 150, nullptr},
        {29, "1 mm step", 50, 200, nullptr},
        {9, "X held 1.6 s: work X := half", 1600, 300, nullptr},
        {8, "Z := lift height of the return to zero", 50, 300, nullptr},
        {22, "confirm the Yes/No box", 50, 150,
         [&] {
             messageBox = simhost::openMessageBox(simhost::MessageBoxKind::yesNo, "确定回零吗?");
             bridge.SetPcState(messageBox, 128);
             std::printf("  (NcStudio asks \"%s\" in a Yes/No box)\n",
                         ossim::gbkToUtf8("确定回零吗?").c_str());
         }},
    };

    for (const Key& k : script) {
        if (k.before) {
            k.before();
        }
        std::size_t mark = ossim::eventCount();
        double at = static_cast<double>(ossim::now()) / 1000.0;
        std::printf("[%7.3f s] pendant key %u: %s\n", at, k.code, k.what);
        bridge.KeyBoardProc(keyDown, k.code);
        os::sleep(k.holdMs);
        bridge.KeyBoardProc(keysUp, 0);
        os::sleep(k.afterMs);
        if (messageBox != nullptr && os::isWindow(messageBox) == 0) {
            bridge.SetPcState(w.main, 0);
            messageBox = nullptr;
        }
        simrun::printReceived(ossim::eventsSince(mark), {self, pollThread});
        std::printf("    NcStudio shows: %s\n", simrun::hostShows().c_str());
        std::printf("    read back: %s, step code %s\n\n", runStateName(poll.state),
                    simrun::stepName(poll.step).c_str());
    }

    poll.stop = true;
    os::waitForSingleObject(pollHandle, os::infinite);
    os::closeHandle(pollHandle);
    os::attachThreadInput(self, host.threadId(), 0);
    host.stop();
    simrun::unloadBridge(bridge);
    std::printf("Session over after %.3f s of virtual time.\n\n",
                static_cast<double>(ossim::now()) / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        return session(std::atoi(argv[1]) == 2 ? 2 : 1);
    }
    int failed = session(1);
    return failed != 0 ? failed : session(2);
}
