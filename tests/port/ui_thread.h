// Window-owning threads for the contract tests: a thread that builds its windows, then pumps
// messages until WM_QUIT, and a recorder of the messages that test windows receive.
#pragma once

#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"
#include "tests/port/port_threads.h"

#include <functional>
#include <mutex>
#include <vector>

namespace contract {

struct Seen {
    os::Hwnd window;
    unsigned message;
    os::WParam wParam;
    os::LParam lParam;
    os::ThreadId thread;
};

// Every message a window of the recording class receives (other than creation and
// destruction), in order.
class Recorder {
public:
    static Recorder& get() {
        static Recorder r;
        return r;
    }
    void add(const Seen& s) {
        std::lock_guard<std::mutex> g(mutex_);
        seen_.push_back(s);
    }
    std::vector<Seen> of(os::Hwnd window, unsigned message) {
        std::lock_guard<std::mutex> g(mutex_);
        std::vector<Seen> out;
        for (const Seen& s : seen_) {
            if (s.window == window && (message == 0 || s.message == message)) {
                out.push_back(s);
            }
        }
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> g(mutex_);
        seen_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

// Messages at or above this one are answered by the recording class itself: the handling
// thread's id, its view of a key, a doubled parameter.
constexpr unsigned askThread = os::wmUser + 500;
constexpr unsigned askKeyDown = os::wmUser + 501; // wParam: virtual key
constexpr unsigned askDouble = os::wmUser + 502;
constexpr unsigned askSetKey = os::wmUser + 503; // wParam: virtual key, lParam: byte
// wParam: another window, lParam: a value; above 100 it comes back, else ten times it goes on
// to the other window with this one as its other window, and the answer comes back plus one.
constexpr unsigned askRelay = os::wmUser + 504;

inline os::LResult OS_WINAPI recordingProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                           os::LParam lParam) {
    switch (message) {
    case os::wmCreate:
    case os::wmDestroy:
        return 0;
    case askThread:
        return static_cast<os::LResult>(os::getCurrentThreadId());
    case askKeyDown:
        return os::getKeyState(static_cast<int>(wParam)) < 0 ? 1 : 0;
    case askDouble:
        return lParam * 2;
    case askSetKey: {
        unsigned char keys[256];
        os::getKeyboardState(keys);
        keys[wParam & 0xFF] = static_cast<unsigned char>(lParam);
        return os::setKeyboardState(keys);
    }
    case askRelay:
        if (lParam > 100) {
            return lParam;
        }
        return os::sendMessageA(reinterpret_cast<os::Hwnd>(wParam), askRelay,
                                reinterpret_cast<os::WParam>(window), lParam * 10) +
               1;
    default:
        break;
    }
    Recorder::get().add({window, message, wParam, lParam, os::getCurrentThreadId()});
    return os::defWindowProcA(window, message, wParam, lParam);
}

constexpr const char* recordingClass = "ContractRecorder";

// Registers the recording class (a second registration in the same process fails harmlessly).
inline void registerRecordingClass() {
    os::initCommonControls();
    os::WindowClass wc{0, recordingProc, recordingClass};
    os::registerClassA(wc);
    Recorder::get().clear();
}

inline os::Hwnd makeTopLevel(const char* caption, os::Hwnd owner = nullptr) {
    return os::createWindowExA(0, recordingClass, caption, os::wsPopup | os::wsVisible, 0, 0, 300,
                               200, owner, 0, nullptr, nullptr);
}

inline os::Hwnd makeChild(os::Hwnd parent, const char* className, const char* caption, int id,
                          unsigned long style = 0) {
    return os::createWindowExA(0, className, caption, os::wsChild | os::wsVisible | style, 0, 0, 80,
                               20, parent, id, nullptr, nullptr);
}

// A thread that runs `build` (which makes its windows), then pumps messages until WM_QUIT.
class UiThread {
public:
    explicit UiThread(std::function<void()> build)
        : build_(std::move(build)), task_{[this]() -> os::Dword { return run(); }} {
        built_ = os::createEventA(nullptr, 1, 0, nullptr);
        handle_ = startTask(task_, 0, &id_);
        os::waitForSingleObject(built_, os::infinite);
    }
    ~UiThread() { stop(); }
    os::ThreadId id() const { return id_; }
    // Asks the thread to leave its loop and waits for it to end.
    void stop() {
        if (handle_ == nullptr) {
            return;
        }
        os::postThreadMessageA(id_, os::wmQuit, 0, 0);
        joinTask(handle_);
        os::closeHandle(built_);
        handle_ = nullptr;
    }

private:
    os::Dword run() {
        build_();
        // Make the queue before anyone posts to it.
        os::Msg msg{};
        os::peekMessageA(&msg, nullptr, 0, 0, os::pmNoRemove);
        os::setEvent(built_);
        while (os::getMessageA(&msg, nullptr, 0, 0) > 0) {
            os::translateMessage(&msg);
            os::dispatchMessageA(&msg);
        }
        return 0;
    }

    std::function<void()> build_;
    Task task_;
    os::Handle built_ = nullptr;
    os::Handle handle_ = nullptr;
    os::ThreadId id_ = 0;
};

} // namespace contract
