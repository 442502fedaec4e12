// The poll thread keeps the library's state reader running and, while the pendant is connected,
// enabled and mapped, feeds the display every 80 ms; and the stopping of both worker threads.
#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "pendant/display.h"
#include "pendant/link.h"

namespace pendant {

std::atomic<int> pollStop{0};
std::atomic<os::Handle> stopEvent{nullptr};
std::atomic<os::Handle> pollThread{nullptr};
std::atomic<os::ThreadId> pollThreadId{0};

namespace {
constexpr os::Dword activeWaitMs = 80;
constexpr os::Dword idleSleepMs = 100;
constexpr os::Dword stopPollMs = 10;
constexpr int stopPolls = 200; // about 2 s, then the thread is terminated
} // namespace

os::Dword OS_WINAPI PollThread(void* param) {
    (void)param;
    while (pollStop == 0) {
        hostlink::PollState(); // also while locked or unbound: it keeps the run state current
        if (link().connected != 0 && hostlink::pendantEnabled != 0 &&
            hostlink::mappingActive != 0 && linkOk != 0) {
            os::Handle event = stopEvent;
            if (event != nullptr &&
                os::waitForSingleObject(event, activeWaitMs) == os::waitObject0) {
                break;
            }
            if (event == nullptr) {
                os::sleep(activeWaitMs);
            }
            int step = 0;
            if (hostlink::PollStep(step)) {
                hostStep = step;
            }
            SendDisplayFrame();
        } else {
            os::sleep(idleSleepMs);
        }
    }
    return 0;
}

int StartPollThread(void* param) {
    pollStop = 0;
    pollThreadId = 0;
    os::ThreadId id = 0;
    os::Handle thread = os::createThread(nullptr, 0, PollThread, param, os::createSuspended, &id);
    if (thread == nullptr) {
        return 0;
    }
    pollThreadId = id;
    pollThread = thread;
    os::resumeThread(thread);
    return 1;
}

void StopWorkers() {
    link().CloseLink();
    pollStop = 1;
    if (os::Handle event = stopEvent; event != nullptr) {
        os::setEvent(event);
    }
    os::Handle thread = pollThread;
    if (thread != nullptr) {
        os::Dword code = 0;
        int sleeps = 0;
        while (os::getExitCodeThread(thread, &code) != 0 && code == os::stillActive) {
            if (sleeps > stopPolls) {
                os::terminateThread(thread, 0);
                break;
            }
            os::sleep(stopPollMs);
            ++sleeps;
        }
        os::closeHandle(thread);
    }
    pollThread = nullptr;
    // A display send of the poll thread's last pass may have reopened the link after the close.
    link().CloseLink();
}

} // namespace pendant
