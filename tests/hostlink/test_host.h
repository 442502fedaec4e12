// A small NcStudio for the binding's tests: a thread of its own (its GUI thread) in a process of
// its own, a main frame, and dialogs and windows made and closed on that thread on request.
#pragma once

#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "tests/hostlink/fake_library.h"
#include "tests/port/ui_thread.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace hostlink_test {

// Runs the std::function<void()> behind lParam on the window's thread.
constexpr unsigned askRun = os::wmUser + 602;

inline os::LResult OS_WINAPI hostFrameProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                           os::LParam lParam) {
    switch (message) {
    case askCtrlDown:
        return os::getKeyState(os::vkControl) < 0 ? 1 : 0;
    case askRun:
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 1;
    default:
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

constexpr const char* hostFrameClass = "Afx:NcFrame";

class TestHost {
public:
    // exePath: the process's executable; caption: the main frame's.
    explicit TestHost(const std::string& caption,
                      const std::string& exePath = "C:\\NcStudio\\NcStudio.exe")
        : process_(ossim::createProcess(exePath)), thread_([this, caption] {
              ossim::enterProcess(process_);
              ossim::nameThread("NcStudio");
              os::initCommonControls();
              os::registerClassA(os::WindowClass{0, hostFrameProc, hostFrameClass});
              main_ = os::createWindowExA(0, hostFrameClass, caption.c_str(),
                                          os::wsOverlappedWindow | os::wsVisible, 0, 0, 800, 600,
                                          nullptr, 0, nullptr, nullptr);
          }) {}

    os::Hwnd main() const { return main_; }
    os::ThreadId threadId() const { return thread_.id(); }
    os::ProcessId process() const { return process_; }

    // Runs f on the host's thread.
    void run(std::function<void()> f) {
        os::sendMessageA(main_, askRun, 0, reinterpret_cast<os::LParam>(&f));
    }
    // A top-level window of the host: class "#32770" for a dialog, owned by the main frame, with
    // push buttons of the given ids.
    os::Hwnd open(const char* className, const char* caption,
                  std::initializer_list<int> buttons = {}) {
        os::Hwnd w = nullptr;
        std::vector<int> ids(buttons);
        run([&] {
            w = os::createWindowExA(0, className, caption, os::wsPopup | os::wsVisible, 0, 0, 300,
                                    200, main_, 0, nullptr, nullptr);
            for (int id : ids) {
                os::createWindowExA(0, "Button", "", os::wsChild | os::wsVisible, 0, 0, 60, 20, w,
                                    id, nullptr, nullptr);
            }
        });
        return w;
    }
    void close(os::Hwnd w) {
        run([w] { os::destroyWindow(w); });
    }
    void stop() { thread_.stop(); }

private:
    os::ProcessId process_;
    os::Hwnd main_ = nullptr;
    contract::UiThread thread_;
};

} // namespace hostlink_test
