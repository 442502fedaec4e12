// NcStudio for the end-to-end tests under Wine: the simulated host's window tree as a real
// program, its layout taken from its own product version (8: the second layout, as the library's
// version table has it). Every key, click and command that reaches one of its windows is written
// to standard output, one line each: "<window> <message> <wParam> <lParam>" in hex, the window
// named "main" for the main window and by class and dialog id otherwise. It takes commands on
// standard input and runs until that closes.
#include "sim/host_program.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace {

std::mutex outputMutex;
std::map<HWND, WNDPROC> originals;
HWND mainWindow = nullptr;

void say(const std::string& line) {
    std::lock_guard<std::mutex> guard(outputMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string label(HWND window) {
    if (window == mainWindow) {
        return "main";
    }
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    return std::string(className) + ":" + std::to_string(GetDlgCtrlID(window));
}

bool watched(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case BM_CLICK:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC next = nullptr;
    {
        std::lock_guard<std::mutex> guard(outputMutex);
        next = originals[window];
    }
    if (watched(message)) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %04x %lx %lx", label(window).c_str(), message,
                      static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam));
        say(line);
    }
    return CallWindowProcA(next, window, message, wParam, lParam);
}

void watch(HWND window) {
    std::lock_guard<std::mutex> guard(outputMutex);
    originals[window] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&record)));
}

BOOL CALLBACK watchChild(HWND window, LPARAM) {
    watch(window);
    return TRUE;
}

// The product major version of this program's own file.
int productMajorVersion() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    DWORD unused = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &unused);
    if (size == 0) {
        return 0;
    }
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path, 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr) {
        return 0;
    }
    return HIWORD(fixed->dwProductVersionMS);
}

// "step N": the operator picks jog step button N (0-6 the steps, 7 the jog mode);
// "messagebox": NcStudio asks an OK/Cancel question. Each is answered with a line once done.
void obey(const std::string& command) {
    if (command.rfind("step ", 0) == 0) {
        simhost::checkStep(std::atoi(command.c_str() + 5));
        say(command);
    } else if (command == "messagebox") {
        HWND box = reinterpret_cast<HWND>(
            simhost::openMessageBox(simhost::MessageBoxKind::okCancel, "确定要继续吗?"));
        SetForegroundWindow(box);
        char line[64];
        std::snprintf(line, sizeof line, "messagebox %lx",
                      static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(box)));
        say(line);
    }
}

} // namespace

int main() {
    int major = productMajorVersion();
    simhost::HostProgram::Options options;
    options.layout = major == 8 ? 2 : 1;
    simhost::HostProgram host(options);
    if (!host.start()) {
        return 1;
    }
    mainWindow = reinterpret_cast<HWND>(host.windows().main);
    watch(mainWindow);
    EnumChildWindows(mainWindow, &watchChild, 0);
    SetForegroundWindow(mainWindow);
    char line[64];
    std::snprintf(line, sizeof line, "ready %d %lx", major,
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(mainWindow)));
    say(line);

    // The test steers NcStudio by lines on standard input, and ends it by closing them.
    std::string pending;
    char buffer[64];
    DWORD read = 0;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            obey(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    host.stop();
    return 0;
}
