#include "text/window_text.h"

#include "os/messages.h"
#include "os/window.h"

namespace text {

int readWindowText(os::Hwnd window, WindowText& buffer) {
    buffer[0] = '\0';
    int count = os::getWindowTextA(window, buffer, windowTextSize);
    buffer[windowTextSize - 1] = '\0';
    return count < 0 ? 0 : count;
}

int readWindowTextByMessage(os::Hwnd window, WindowText& buffer) {
    buffer[0] = '\0';
    auto count = os::sendMessageA(window, os::wmGetText, windowTextSize,
                                  reinterpret_cast<os::LParam>(&buffer[0]));
    // The answer comes from another program's window procedure: never trust it to terminate.
    buffer[windowTextSize - 1] = '\0';
    if (count < 0) {
        return 0;
    }
    return count >= windowTextSize ? windowTextSize - 1 : static_cast<int>(count);
}

} // namespace text
