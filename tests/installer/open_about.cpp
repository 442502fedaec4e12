// Opens the About box of the running Jogbridge the way its tray menu does (command 32774 to the
// hidden main window "MXRP-1.4") and waits until the box is up, so that a test can leave the
// program inside the box's own modal loop. Exits 0 once the box is up, 1 otherwise.
#include <windows.h>

namespace {

// A dialog of the program's process other than its main window.
HWND otherDialog(HWND mainWindow) {
    DWORD program = 0;
    GetWindowThreadProcessId(mainWindow, &program);
    for (HWND dialog = FindWindowExA(nullptr, nullptr, "#32770", nullptr); dialog;
         dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dialog, &owner);
        if (dialog != mainWindow && owner == program)
            return dialog;
    }
    return nullptr;
}

} // namespace

int main() {
    HWND mainWindow = FindWindowA("#32770", "MXRP-1.4");
    if (!mainWindow || !PostMessageA(mainWindow, WM_COMMAND, 32774, 0))
        return 1;
    for (int tries = 0; tries < 100; ++tries) {
        if (otherDialog(mainWindow))
            return 0;
        Sleep(50);
    }
    return 1;
}
