/*
 * Runs the simulated host on a thread of its own. start() creates the thread and waits on a
 * manual-reset event until pump() has built the windows. pump() then serves messages until stop()
 * posts wmHostQuit and waits for the thread to end. A Timer on pump()'s stack delivers delayed
 * messages through host().postLater, which is cleared before that Timer is destroyed, so no later
 * call reaches a dead timer.
 */
#include "sim/host_program.h"

#include "sim/host_state.h"

#include "os/kernel.h"
#include "os/window.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace simhost {

namespace {

// Posts messages to the host's main window when their time has come, on a thread of its own so
// that the clock drives it like any other waiting thread.
class Timer {
public:
    Timer(os::Hwnd target, std::function<void(const char*)> onThreadStart)
        : target_(target), onThreadStart_(std::move(onThreadStart)) {
        wake_ = os::createEventA(nullptr, 0, 0, nullptr);
        thread_ = os::createThread(nullptr, 0, &Timer::run, this, 0, nullptr);
    }

    // quit_ is set under the lock and the event is signalled after it, so the loop either sees
    // quit_ on its next turn or is woken from its wait; items still queued are never posted.
    ~Timer() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            quit_ = true;
        }
        os::setEvent(wake_);
        if (thread_ != nullptr) {
            os::waitForSingleObject(thread_, os::infinite);
            os::closeHandle(thread_);
        }
        os::closeHandle(wake_);
    }

    // A delay of 0 or less posts at once from the caller's thread; otherwise the due tick is
    // queued and the loop is woken to work out its wait again.
    void post(unsigned message, os::WParam wParam, os::LParam lParam, long delay) {
        if (delay <= 0) {
            os::postMessageA(target_, message, wParam, lParam);
            return;
        }
        // No port call under the lock: on the simulation another thread may run at any port
        // call and then wait for this lock outside the port.
        const os::Dword due = os::getTickCount() + static_cast<os::Dword>(delay);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            due_.push_back({due, message, wParam, lParam});
        }
        os::setEvent(wake_);
    }

private:
    struct Item {
        os::Dword due;
        unsigned message;
        os::WParam wParam;
        os::LParam lParam;
    };

    static os::Dword OS_WINAPI run(void* self) {
        static_cast<Timer*>(self)->loop();
        return 0;
    }

    void loop() {
        if (onThreadStart_) {
            onThreadStart_("NcStudio timer");
        }
        for (;;) {
            std::vector<Item> ripe;
            os::Dword wait = os::infinite;
            const os::Dword now = os::getTickCount(); // before the lock, as in post()
            {
                std::lock_guard<std::mutex> guard(mutex_);
                if (quit_) {
                    return;
                }
                // Tick differences, so that a wrap of the counter changes nothing.
                auto isRipe = [now](const Item& item) {
                    // E.g. now 0xFFFFFFFE and due 5 (past the wrap): due - now is 7, so the item
                    // is not ripe even though due is numerically smaller.
                    return static_cast<std::int32_t>(item.due - now) <= 0;
                };
                for (const Item& item : due_) {
                    if (isRipe(item)) {
                        ripe.push_back(item);
                    } else {
                        // The wait becomes the shortest time left to any unripe item, or stays
                        // infinite when none remain; ripe items are posted only after the lock is
                        // released.
                        wait = std::min(wait, item.due - now);
                    }
                }
                due_.erase(std::remove_if(due_.begin(), due_.end(), isRipe), due_.end());
            }
            for (const Item& item : ripe) {
                os::postMessageA(target_, item.message, item.wParam, item.lParam);
            }
            if (ripe.empty()) {
                os::waitForSingleObject(wake_, wait);
            }
        }
    }

    os::Hwnd target_;
    std::function<void(const char*)> onThreadStart_;
    os::Handle wake_ = nullptr;
    os::Handle thread_ = nullptr;
    std::mutex mutex_;
    std::vector<Item> due_;
    bool quit_ = false;
};

} // namespace

HostProgram::HostProgram(Options options) : options_(std::move(options)) {}

HostProgram::~HostProgram() {
    stop();
}

bool HostProgram::start() {
    if (thread_ != nullptr) {
        return true;
    }
    // Manual-reset event (second argument 1); pump signals it once the windows exist.
    ready_ = os::createEventA(nullptr, 1, 0, nullptr);
    thread_ = os::createThread(nullptr, 0, &HostProgram::run, this, 0, &threadId_);
    if (thread_ == nullptr) {
        os::closeHandle(ready_);
        ready_ = nullptr;
        return false;
    }
    os::waitForSingleObject(ready_, os::infinite);
    return true;
}

void HostProgram::stop() {
    if (thread_ == nullptr) {
        return;
    }
    // frameProc answers wmHostQuit with postQuitMessage, which ends pump's loop; the wait then
    // lasts until the thread has returned.
    os::postMessageA(windows_.main, wmHostQuit, 0, 0);
    os::waitForSingleObject(thread_, os::infinite);
    os::closeHandle(thread_);
    os::closeHandle(ready_);
    thread_ = nullptr;
    ready_ = nullptr;
}

os::Dword OS_WINAPI HostProgram::run(void* self) {
    static_cast<HostProgram*>(self)->pump();
    return 0;
}

void HostProgram::pump() {
    if (options_.onThreadStart) {
        options_.onThreadStart("NcStudio");
    }
    windows_ = buildHost(options_.layout, options_.host);
    {
        // The timer is scoped so that its destructor, which waits for its thread, runs after
        // postLater is cleared and before the main window is destroyed.
        Timer timer(windows_.main, options_.onThreadStart);
        host().postLater = [&timer](unsigned message, os::WParam wParam, os::LParam lParam,
                                    long delay) { timer.post(message, wParam, lParam, delay); };
        // Signalled only after postLater is set, so start's caller finds the windows and delayed
        // posting ready together.
        os::setEvent(ready_);
        os::Msg msg{};
        // The loop ends once getMessageA returns zero or less, as it does after the quit message.
        while (os::getMessageA(&msg, nullptr, 0, 0) > 0) {
            os::translateMessage(&msg);
            os::dispatchMessageA(&msg);
        }
        host().postLater = nullptr;
    }
    os::destroyWindow(windows_.main);
}

} // namespace simhost
