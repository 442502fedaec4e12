// A host for the coordinate-setting tests: NcStudio's window tree owned by a thread of its own in
// a second simulated process, pumping messages. It opens its coordinate dialog when a position
// button is right-clicked, after a delay the test sets (or never), opens its parameter window on
// the menu keys Alt+O, R, and keeps that window's list in its own process's memory.
#pragma once

#include "library_fixture.h"

#include "os/types.h"

#include <atomic>
#include <string>
#include <vector>

namespace ncbridge_test {

struct CoordinateHostOptions {
    int layout = 1;
    // Captions of the X, Y and Z position buttons.
    std::vector<std::string> positions = {"12.5", "-3.000", "7.25"};
    // Between the right-click and the dialog; negative: the dialog never opens.
    long dialogDelayMs = 100;
    // Layout 2: 0 opens "设置工件坐标与原点偏置", 1 "偏置设置".
    int offsetVariant = 0;
    // Texts of the coordinate dialog's Edit fields, in window order.
    std::vector<std::string> dialogFields = {"0", "0", "0"};
    // Layout 1: the lift-height field of the settings page, and the settings pages before it.
    std::string liftHeight = "25.5";
    int pagesBeforeLift = 1;
    // Layout 2: column 2 of the parameter list by row (20 rows); whether the window opens.
    std::vector<std::string> parameters = std::vector<std::string>(20, "0");
    bool parameterWindowOpens = true;
    // The list answers every read with a full 64-byte block of this byte and no zero.
    char unterminatedFill = 0;
    // The jog panel's six buttons with continuous mode checked, and the status texts "点动" and
    // "空闲": what the poll thread reads and a continuous jog holds.
    bool jogControls = false;
};

class CoordinateHost {
public:
    explicit CoordinateHost(CoordinateHostOptions options);
    ~CoordinateHost();
    CoordinateHost(const CoordinateHost&) = delete;
    CoordinateHost& operator=(const CoordinateHost&) = delete;

    const HostTree& tree() const { return tree_; }
    os::ProcessId process() const { return process_; }
    os::Hwnd positionButton(int axis) const { return positionButtons_[axis]; }
    // With jogControls: the jog buttons in window order X-, X+, Y-, Y+, Z-, Z+, and the mode
    // (0) and run-state (1) texts of the status dialog.
    os::Hwnd jogButton(int slot) const { return jogButtons_[slot]; }
    os::Hwnd statusText(int index) const { return statusTexts_[index]; }
    // The coordinate dialog and the parameter window once the host has opened them.
    os::Hwnd dialog() const { return dialog_.load(); }
    os::Hwnd parameterWindow() const { return parameterWindow_.load(); }
    // Texts of the dialog's Edit fields as they are now.
    std::vector<std::string> dialogFieldTexts() const;
    int rightClicks() const { return rightClicks_.load(); }
    int parameterOpenings() const { return parameterOpenings_.load(); }

private:
    static os::Dword OS_WINAPI run(void* self);
    static os::LResult OS_WINAPI positionProc(os::Hwnd, unsigned, os::WParam, os::LParam);
    static os::LResult OS_WINAPI mainProc(os::Hwnd, unsigned, os::WParam, os::LParam);
    static os::LResult OS_WINAPI listProc(os::Hwnd, unsigned, os::WParam, os::LParam);
    void build();
    void openDialog();
    void openParameterWindow();
    void answerUnterminated(os::LParam itemAddress);

    CoordinateHostOptions options_;
    HostTree tree_;
    os::ProcessId process_ = 0;
    os::Handle thread_ = nullptr;
    os::Handle built_ = nullptr;
    os::ThreadId threadId_ = 0;
    os::Hwnd positionButtons_[3] = {};
    os::Hwnd jogButtons_[6] = {};
    os::Hwnd statusTexts_[2] = {};
    os::WndProc buttonBase_ = nullptr;
    os::WndProc mainBase_ = nullptr;
    os::WndProc listBase_ = nullptr;
    bool menuOpen_ = false;
    std::atomic<os::Hwnd> dialog_{nullptr};
    std::atomic<os::Hwnd> parameterWindow_{nullptr};
    std::atomic<int> rightClicks_{0};
    std::atomic<int> parameterOpenings_{0};
};

} // namespace ncbridge_test
