// The About dialog's re-pair button: the download command A9 A9 26 to the receiver, its outcome
// in a message box.
#include "os/message_box.h"
#include "pendant/display.h"
#include "pendant/link.h"

namespace pendant {

void SendDownloadCommand(os::Hwnd owner) {
    if (link().connected == 0) {
        os::messageBoxA(owner, "请插入USB!", nullptr, os::mbOk);
        return;
    }
    static constexpr std::uint8_t command[] = {0xA9, 0xA9, 0x26};
    const int sent = SendFeatureData(command, sizeof command);
    os::messageBoxA(owner, sent != 0 ? "下载命令成功!" : "下载命令失败!", nullptr, os::mbOk);
}

} // namespace pendant
