// The dialog frame: a window of the program's own dialog class per dialog object, its controls
// from the table, WM_INITDIALOG, and the modal loop that shows the dialog when it first idles.
#include "app/dialog.h"

#include "os/dialog.h"
#include "os/messages.h"
#include "os/resources.h"

#include <map>

namespace app {

namespace {

constexpr const char* dialogClass = "JogbridgeDialog";

// Dialog objects by window: user-interface thread only.
std::map<os::Hwnd, Dialog*>& dialogs() {
    static auto* d = new std::map<os::Hwnd, Dialog*>();
    return *d;
}

PreTranslate& preTranslate() {
    static auto* hook = new PreTranslate();
    return *hook;
}

} // namespace

void SetPreTranslate(PreTranslate hook) {
    preTranslate() = std::move(hook);
}

Dialog::~Dialog() {
    if (window_ != nullptr) {
        dialogs().erase(window_);
    }
}

os::LResult OS_WINAPI Dialog::Proc(os::Hwnd window, unsigned message, os::WParam wParam,
                                   os::LParam lParam) {
    if (message == os::wmCreate) {
        // The creation record's first field is the parameter given to createWindowExA.
        auto* self = *reinterpret_cast<Dialog* const*>(lParam);
        if (self != nullptr) {
            self->window_ = window;
            dialogs()[window] = self;
        }
    }
    auto it = dialogs().find(window);
    if (it == dialogs().end()) {
        return os::defWindowProcA(window, message, wParam, lParam);
    }
    return it->second->Handle(message, wParam, lParam);
}

os::LResult Dialog::Handle(unsigned message, os::WParam wParam, os::LParam lParam) {
    os::LResult result = 0;
    if (OnMessage(message, wParam, lParam, result)) {
        return result;
    }
    return Default(message, wParam, lParam);
}

os::LResult Dialog::Default(unsigned message, os::WParam wParam, os::LParam lParam) {
    switch (message) {
    case os::wmCommand:
        // OK and Cancel end the dialog, as the framework's OnOK and OnCancel do.
        if (os::loWord(wParam) == static_cast<unsigned>(os::idOk)) {
            EndDialog(os::idOk);
            return 0;
        }
        if (os::loWord(wParam) == static_cast<unsigned>(os::idCancel)) {
            EndDialog(os::idCancel);
            return 0;
        }
        return 0;
    case os::wmClose:
        // The close box is Cancel, through the dialog's own command handling.
        return Handle(os::wmCommand, static_cast<os::WParam>(os::idCancel), 0);
    case os::wmInitDialog:
        return 1;
    default:
        return os::defWindowProcA(window_, message, wParam, lParam);
    }
}

void Dialog::EndDialog(int result) {
    ended_ = true;
    result_ = result;
}

int Dialog::DoModal(os::Hwnd owner) {
    os::WindowClass cls{0, Proc, dialogClass};
    os::registerClassA(cls); // once per process; a second registration fails harmlessly
    os::Module instance = os::getModuleHandleA(nullptr);
    ended_ = false;
    result_ = 0;
    os::Hwnd window =
        os::createWindowExA(static_cast<os::Dword>(spec_.exStyle), dialogClass, spec_.caption,
                            static_cast<os::Dword>(spec_.style & ~os::wsVisible), 0, 0,
                            dluX(spec_.cx), dluY(spec_.cy), owner, 0, instance, this);
    if (window == nullptr) {
        return -1;
    }
    for (const ControlSpec& c : spec_.controls) {
        os::createWindowExA(
            0, c.className, c.text, static_cast<os::Dword>(os::wsChild | os::wsVisible | c.style),
            dluX(c.x), dluY(c.y), dluX(c.cx), dluY(c.cy), window, c.id, instance, nullptr);
    }
    os::sendMessageA(window, os::wmInitDialog, 0, 0);
    if (!ended_) {
        RunModalLoop();
    }
    os::destroyWindow(window);
    dialogs().erase(window);
    window_ = nullptr;
    return result_;
}

void Dialog::RunModalLoop() {
    bool shown = (spec_.style & os::wsVisible) != 0;
    os::Msg msg{};
    while (!ended_) {
        // The dialog is shown, and painted at once, when its queue first runs dry.
        if (!shown && os::peekMessageA(&msg, nullptr, 0, 0, os::pmNoRemove) == 0) {
            os::showWindow(window_, os::swShowNormal);
            os::updateWindow(window_);
            shown = true;
            continue;
        }
        if (os::getMessageA(&msg, nullptr, 0, 0) <= 0) {
            // WM_QUIT ends the dialog and stays in the queue for the loop outside.
            os::postQuitMessage(static_cast<int>(msg.wParam));
            EndDialog(os::idCancel);
            break;
        }
        if (const PreTranslate& hook = preTranslate(); hook && hook(msg)) {
            continue;
        }
        if (os::isDialogMessageA(window_, &msg) != 0) {
            continue;
        }
        os::translateMessage(&msg);
        os::dispatchMessageA(&msg);
    }
}

} // namespace app
