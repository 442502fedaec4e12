// Start with the system: the executable's path under HKEY_LOCAL_MACHINE's Run key, written at
// every start. Without the rights to open the key nothing happens; a refused write is told.
#include "app/app.h"
#include "app/main_dialog.h"
#include "os/message_box.h"
#include "os/module.h"
#include "os/registry.h"

namespace app {

namespace {

constexpr const char* runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* valueName = "Jogbridge";
constexpr os::Dword pathSize = 260;

} // namespace

void RegisterAutorun() {
    os::Hkey key = nullptr;
    if (os::regOpenKeyExA(os::hkeyLocalMachine(), runKey, 0, os::keyWrite, &key) !=
        os::regSuccess) {
        return;
    }
    char path[pathSize] = {};
    // A path that did not fit comes back cut (its length the whole buffer): it names no program
    // and is not written, nor is an empty one. Both are told like a refused write.
    const os::Dword length = os::getModuleFileNameA(nullptr, path, pathSize);
    const bool whole = length > 0 && length < pathSize;
    const long status =
        whole ? os::regSetValueExA(key, valueName, 0, os::regSz,
                                   reinterpret_cast<const unsigned char*>(path), length + 1)
              : os::regInvalidParameter;
    os::regCloseKey(key);
    if (status != os::regSuccess) {
        // Owned by the main window, which is starting up.
        os::messageBoxA(MainWindow(), "系统参数错误,不能随系统启动", ApplicationName(), os::mbOk);
    }
}

} // namespace app
