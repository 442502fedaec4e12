// The application object: the single-instance guard, then the main dialog run modally.
#include "app/app.h"
#include "app/dialog.h"
#include "app/main_dialog.h"
#include "app/resource_ids.h"
#include "os/kernel.h"
#include "os/module.h"

#include <string>

namespace app {

namespace {

class DriverApp {
public:
    // False: the process ends without a message pump.
    bool InitInstance() {
        // The guard's handle stays open for the life of the process, so the name lives with it.
        os::createMutexA(nullptr, 1, singleInstanceMutex);
        if (os::getLastError() == os::errorAlreadyExists) {
            return true; // another instance runs: no window, nothing shown
        }
        MainDialog dialog;
        SetPreTranslate([&dialog](const os::Msg& msg) { return dialog.PreTranslateMessage(msg); });
        dialog.DoModal(nullptr);
        SetPreTranslate(nullptr);
        return false;
    }
};

} // namespace

const char* ApplicationName() {
    // The executable's base name without its extension, as the framework names the program.
    static thread_local std::string name;
    char path[260] = {};
    os::Dword length = os::getModuleFileNameA(nullptr, path, sizeof path);
    name.assign(path, length < sizeof path ? length : sizeof path - 1);
    if (auto slash = name.find_last_of("\\/"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (auto dot = name.rfind('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    return name.c_str();
}

int RunDriverApp() {
    DriverApp app;
    app.InitInstance();
    return 0;
}

} // namespace app
