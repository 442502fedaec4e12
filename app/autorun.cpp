// Start with the system: the executable's path under HKEY_LOCAL_MACHINE's Run key, written at
// every start. Without the rights to open the key nothing happens; a refused write is told.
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
    // The length returned, not a search for the zero: a path cut to fit the buffer may not be
    // terminated.
    os::Dword length = os::getModuleFileNameA(nullptr, path, pathSize);
    if (length >= pathSize) {
        length = pathSize - 1;
    }
    path[length] = '\0';
    // No path, no value: an empty command under Run would start nothing.
    long status =
        length == 0 ? os::regFileNotFound
                    : os::regSetValueExA(key, valueName, 0, os::regSz,
                                         reinterpret_cast<const unsigned char*>(path), length + 1);
    os::regCloseKey(key);
    if (status != os::regSuccess) {
        os::messageBoxA(nullptr, "系统参数错误,不能随系统启动", ApplicationName(), os::mbOk);
    }
}

} // namespace app
