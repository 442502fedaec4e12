// Dialog window (#32770): closing it asks its owner code to cancel; the rest is left to the
// code that runs the dialog.
#include "os/sim/controls.h"
#include "os/messages.h"
#include "os/window.h"

namespace ossim {

os::LResult OS_WINAPI dialogProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                 os::LParam lParam) {
    if (message == os::wmClose) {
        os::sendMessageA(window, os::wmCommand, static_cast<os::WParam>(os::idCancel),
                         reinterpret_cast<os::LParam>(os::getDlgItem(window, os::idCancel)));
        return 0;
    }
    return os::defWindowProcA(window, message, wParam, lParam);
}

} // namespace ossim
