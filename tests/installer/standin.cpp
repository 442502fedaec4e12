// Stands in for Jogbridge.exe in the installer's round trip while the program is not built: as
// far as an installer can see, it behaves like the program. One instance ("MXRP01"), the library
// held loaded beside it, a hidden dialog "MXRP-1.4" that records the executable under the Run
// key, ends on the tray menu's exit command 32773 and opens a modal About box on 32774. Like the
// program's, its main dialog is modal: it ends only once the About box's own loop is over.
#include <windows.h>

namespace {

constexpr WORD exitCommand = 32773;
constexpr WORD aboutCommand = 32774;

// A dialog template without controls: style, no menu, the default class, the caption.
struct alignas(4) Template {
    DLGTEMPLATE head;
    WORD menu, windowClass;
    WCHAR caption[9];
};

INT_PTR CALLBACK aboutProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void registerAutorun() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    char path[260] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    RegSetValueExA(key, "Jogbridge", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                   static_cast<DWORD>(lstrlenA(path) + 1));
    RegCloseKey(key);
}

INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        registerAutorun();
        return TRUE;
    }
    if (message == WM_WINDOWPOSCHANGING) {
        // Stays hidden: the modal loop would show it.
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == aboutCommand) {
        Template about{
            {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 0, 0, 200, 170},
            0,
            0,
            L"About"};
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &about.head, window, aboutProc, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == exitCommand) {
        EndDialog(window, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CreateMutexA(nullptr, TRUE, "MXRP01");
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    HMODULE library = LoadLibraryA("ncbridge1.dll");
    Template dialog{{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, 320, 200},
                    0,
                    0,
                    L"MXRP-1.4"};
    DialogBoxIndirectParamA(instance, &dialog.head, nullptr, dialogProc, 0);
    if (library)
        FreeLibrary(library);
    return 0;
}
