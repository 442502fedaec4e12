// Dialogs built at run time from a table of controls (one table serves both platforms), with a
// message handler per dialog object and the framework's modal loop.
#pragma once

#include "os/types.h"
#include "os/window.h"

#include <functional>
#include <span>

namespace app {

struct ControlSpec {
    int id;
    const char* className;
    const char* text;
    unsigned long style; // beside WS_CHILD and WS_VISIBLE
    int x, y, cx, cy;    // dialog units
};

struct DialogSpec {
    const char* caption;
    int cx, cy; // dialog units
    unsigned long style;
    unsigned long exStyle;
    std::span<const ControlSpec> controls;
};

// Pixels per dialog unit for the dialogs' font ("宋体" 9: 6 by 12 base units).
constexpr int dluX(int units) {
    return units * 6 / 4;
}
constexpr int dluY(int units) {
    return units * 12 / 8;
}

class Dialog {
public:
    explicit Dialog(const DialogSpec& spec) : spec_(spec) {}
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Builds the window and its controls, sends WM_INITDIALOG, runs the modal loop until the
    // dialog ends, destroys the window; the result given to EndDialog (-1: not built).
    int DoModal(os::Hwnd owner);
    void EndDialog(int result);
    os::Hwnd Window() const { return window_; }

protected:
    // A message of the dialog's window; false leaves it to the default handling.
    virtual bool OnMessage(unsigned message, os::WParam wParam, os::LParam lParam,
                           os::LResult& result) = 0;
    // The default handling, for handlers that run it first.
    os::LResult Default(unsigned message, os::WParam wParam, os::LParam lParam);

private:
    static os::LResult OS_WINAPI Proc(os::Hwnd window, unsigned message, os::WParam wParam,
                                      os::LParam lParam);
    os::LResult Handle(unsigned message, os::WParam wParam, os::LParam lParam);
    void RunModalLoop();

    const DialogSpec& spec_;
    os::Hwnd window_ = nullptr;
    bool ended_ = false;
    int result_ = 0;
};

// Every message the user-interface thread's loops retrieve passes here first; true: handled,
// neither translated nor dispatched.
using PreTranslate = std::function<bool(const os::Msg&)>;
void SetPreTranslate(PreTranslate hook);

} // namespace app
