// The tray's look for each state of the receiver, the lock and the mapping.
#pragma once

namespace app {

constexpr const char* trayTipStartUp = "Quellan科技";
constexpr const char* trayTipNoReceiver = "请插入控制器!";

struct TrayState {
    int icon;
    const char* tip;
};

TrayState ChooseTrayState(int connected, int pendantEnabled, int mappingActive);

} // namespace app
