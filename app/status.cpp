// The status timer and the status check: every second tick posts one check, never more than one
// queued; the check reopens the link, shows the state in the tray and looks at the foreground.
#include "app/main_dialog.h"
#include "app/resource_ids.h"
#include "app/tray_state.h"
#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/messages.h"
#include "os/window.h"
#include "pendant/link.h"

namespace app {

void MainDialog::OnTimer() {
    Default(os::wmTimer, 0, 0);
    if (timerBusy != 0) {
        return;
    }
    timerBusy = 1;
    if (++timerTicks >= 2) {
        timerTicks = 0;
        // A check still pending gets no second one; the count restarts all the same.
        if (statusPending == 0) {
            os::postMessageA(Window(), WM_STATUS_CHECK, 0, 0);
            statusPending = 1;
        }
    }
    // While locked, mapping into the host stays off.
    if (hostlink::pendantEnabled == 0) {
        if (hostlink::mappingActive == 1) {
            hostlink::EnableMapping(0);
        }
        hostlink::mappingActive = 0;
    }
    timerBusy = 0;
}

void MainDialog::OnStatusCheck() {
    pendant::EnsureLink(Window());
    if (pendant::link().connected == 0) {
        statusPending = 0;
        if (trayIconId != iconLocked || trayTip != trayTipNoReceiver) {
            trayIconId = iconLocked;
            trayTip = trayTipNoReceiver;
            UpdateTray(iconLocked, trayTipNoReceiver);
        }
        return;
    }
    const TrayState state =
        ChooseTrayState(1, hostlink::pendantEnabled.load(), hostlink::mappingActive.load());
    // The tip is compared too: locked by the hotkey and then unplugged keeps icon 137, and
    // the tip must then tell the operator to plug the receiver in, not that the pendant is locked.
    if (state.icon != trayIconId || trayTip != state.tip) {
        trayIconId = state.icon;
        trayTip = state.tip;
        UpdateTray(state.icon, state.tip);
    }
    hostlink::CheckForeground(discovery, os::getForegroundWindow());
    statusPending = 0;
}

} // namespace app
