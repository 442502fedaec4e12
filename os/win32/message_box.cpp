// Message boxes: forwards to user32.
#include "os/message_box.h"

#include "os/win32/win32.h"

namespace os {

int messageBoxA(Hwnd owner, const char* text, const char* caption, unsigned type) {
    return MessageBoxA(oswin::hwnd(owner), text, caption, type);
}

} // namespace os
