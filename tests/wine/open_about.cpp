// Opens the About box of the running Jogbridge the way its tray menu does (command 32774 to the
// hidden main window "MXRP-1.4") and waits until the box is up, so that a test can leave the
// program inside the box's own modal loop. Exits 0 once the box is up, 1 otherwise.
#include <windows.h>

namespace {

// A visible top-level window of the program's process other than its main window.
HWND otherWindow(HWND mainWindow) {
    DWORD program = 0;
    GetWindowThreadProcessId(mainWindow, &program);
    for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, nullptr); window;
         window = FindWindowExA(nullptr, window, nullptr, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (window != mainWindow && owner == program && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

} // namespace

int main() {
    HWND mainWindow = FindWindowA(nullptr, "MXRP-1.4");
    if (!mainWindow || !PostMessageA(mainWindow, WM_COMMAND, 32774, 0))
        return 1;
    for (int tries = 0; tries < 100; ++tries) {
        if (otherWindow(mainWindow))
            return 0;
        Sleep(50);
    }
    return 1;
}
