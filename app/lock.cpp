// The two lock toggles. The menu closes and reopens the link; the hotkey only flips the flag and
// refuses to unlock while no receiver is open.
#include "app/main_dialog.h"
#include "hostlink/binding.h"
#include "os/message_box.h"
#include "pendant/link.h"

namespace app {

namespace {

void RefuseUnlock(os::Hwnd owner) {
    os::messageBoxA(owner, "需要插入QuellanUSB控制器!", "提示", os::mbOk);
}

} // namespace

void MainDialog::ToggleLockFromHotkey() {
    hostlink::pendantEnabled = hostlink::pendantEnabled ^ 1;
    if (hostlink::pendantEnabled == 1 && pendant::link().connected == 0) {
        hostlink::pendantEnabled = 0;
        RefuseUnlock(Window());
    }
}

void MainDialog::ToggleLockFromMenu() {
    hostlink::pendantEnabled = hostlink::pendantEnabled ^ 1;
    if (hostlink::pendantEnabled == 1) {
        if (pendant::link().ReopenLink(Window()) == 0) {
            hostlink::pendantEnabled = 0;
            RefuseUnlock(Window());
        }
    } else {
        pendant::link().CloseLink();
    }
}

} // namespace app
