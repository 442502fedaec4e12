// Dialog window (#32770): closing it posts IDCANCEL to itself, as the default dialog procedure
// does (not when its Cancel button is disabled); the rest is left to the code that runs the
// dialog, in its message loop or by subclassing.
#include "os/messages.h"
#include "os/sim/controls.h"
#include "os/window.h"

namespace ossim {

os::LResult OS_WINAPI dialogProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                 os::LParam lParam) {
    if (message == os::wmClose) {
        os::Hwnd cancel = os::getDlgItem(window, os::idCancel);
        if (cancel == nullptr || os::isWindowEnabled(cancel) != 0) {
            os::postMessageA(window, os::wmCommand,
                             static_cast<os::WParam>(os::idCancel | (os::bnClicked << 16)),
                             reinterpret_cast<os::LParam>(cancel));
        }
        return 0;
    }
    return os::defWindowProcA(window, message, wParam, lParam);
}

} // namespace ossim
