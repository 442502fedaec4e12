// Button control: push buttons, check boxes and radio buttons, with their automatic forms. A
// click is a left-button press and release on the button; it notifies the parent with
// WM_COMMAND BN_CLICKED.
#include "os/messages.h"
#include "os/sim/controls.h"
#include "os/sim/desktop.h"
#include "os/window.h"

namespace ossim {

namespace {

struct ButtonState : ControlState {
    int check = os::bstUnchecked;
    bool pushed = false;
};

bool checkable(unsigned long style) {
    unsigned type = style & os::bsTypeMask;
    return type == os::bsCheckBox || type == os::bsAutoCheckBox || type == os::bsRadioButton ||
           type == os::bsAutoRadioButton || type == 0x5 /* 3-state */ ||
           type == 0x6 /* auto 3-state */;
}

// Applies the click to the check state (automatic forms only) and returns the parent to
// notify, with the button's id.
os::Hwnd click(World::Lock& lock, Window& w, int& id) {
    ButtonState& s = controlOf<ButtonState>(lock, w);
    unsigned type = w.style & os::bsTypeMask;
    if (type == os::bsAutoCheckBox) {
        s.check = s.check == os::bstChecked ? os::bstUnchecked : os::bstChecked;
    } else if (type == os::bsAutoRadioButton) {
        s.check = os::bstChecked;
        if (const auto* siblings = childrenOf(lock, w.parent); siblings != nullptr && w.parent) {
            for (os::Hwnd h : *siblings) {
                Window* other = findWin(lock, h);
                if (other != nullptr && other != &w &&
                    (other->style & os::bsTypeMask) == os::bsAutoRadioButton &&
                    other->className == w.className) {
                    controlOf<ButtonState>(lock, *other).check = os::bstUnchecked;
                }
            }
        }
    }
    World::get().changed(lock);
    id = w.id;
    return w.parent;
}

} // namespace

os::LResult OS_WINAPI buttonProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                 os::LParam lParam) {
    World::Lock lock(World::get().mutex);
    Window* w = findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    ButtonState& s = controlOf<ButtonState>(lock, *w);
    bool disabled = (w->style & os::wsDisabled) != 0;
    switch (message) {
    case os::wmLButtonDown:
        if (!disabled) {
            s.pushed = true;
            World::get().changed(lock);
        }
        return 0;
    case os::wmLButtonUp: {
        if (disabled || !s.pushed) {
            return 0;
        }
        s.pushed = false;
        int id = 0;
        os::Hwnd parent = click(lock, *w, id);
        lock.unlock();
        if (parent != nullptr) {
            os::sendMessageA(parent, os::wmCommand,
                             static_cast<os::WParam>((id & 0xFFFF) | (os::bnClicked << 16)),
                             reinterpret_cast<os::LParam>(window));
        }
        return 0;
    }
    case os::bmClick: {
        if (disabled) {
            return 0;
        }
        // Press and release through the window's current procedure, so that a subclass sees
        // them as it would see a mouse click.
        os::WndProc proc = w->proc;
        lock.unlock();
        proc(window, os::wmLButtonDown, os::mkLButton, 0);
        proc(window, os::wmLButtonUp, 0, 0);
        return 0;
    }
    case os::bmGetCheck:
        return checkable(w->style) ? s.check : 0;
    case os::bmSetCheck:
        if (checkable(w->style)) {
            s.check = static_cast<int>(wParam);
            World::get().changed(lock);
        }
        return 0;
    case os::bmGetState:
        return (checkable(w->style) ? s.check : 0) | (s.pushed ? os::bstPushed : 0);
    default:
        lock.unlock();
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace ossim
