// Stands in for ncbridge1.dll in the binding's tests: every export notes its call in the event
// log, so a test reads the order and the virtual time of the program's calls, and the results
// the program acts on are set by the test (fakeSetResult). KeyBoardProc holds Ctrl down in the
// calling thread's keyboard state, as the library's modifier keys do, and notes whether the
// host's thread sees it.
#include "tests/hostlink/fake_library.h"
#include "os/input.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#define FAKE_EXPORT extern "C"
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

int installhookResult = 1;
int unHookResult = 1;
int getMaStepResult = 3;
os::Hwnd boundWindow = nullptr;

void noteCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
void noteCall(const char* format, ...) {
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ossim::note(line);
}

void setCtrl(unsigned char value) {
    unsigned char keys[256];
    os::getKeyboardState(keys);
    keys[os::vkControl] = value;
    os::setKeyboardState(keys);
}

} // namespace

FAKE_EXPORT void fakeSetResult(const char* name, int value) {
    if (std::strcmp(name, "installhook") == 0) {
        installhookResult = value;
    } else if (std::strcmp(name, "UnHook") == 0) {
        unHookResult = value;
    } else if (std::strcmp(name, "GetMaStep") == 0) {
        getMaStepResult = value;
    }
}

FAKE_EXPORT int OS_WINAPI installhook(os::Hwnd hostMain) {
    noteCall("installhook %s", hostlink_test::windowId(hostMain).c_str());
    boundWindow = hostMain;
    return installhookResult;
}
FAKE_EXPORT void OS_WINAPI EnableMap(int on) {
    noteCall("EnableMap %d", on);
}
FAKE_EXPORT int OS_WINAPI EnableEdit(int value) {
    noteCall("EnableEdit %d", value);
    return value;
}
FAKE_EXPORT int OS_WINAPI KeyBoardProc(unsigned kind, unsigned code) {
    setCtrl(0x80);
    bool seen = os::sendMessageA(boundWindow, hostlink_test::askCtrlDown, 0, 0) != 0;
    setCtrl(0);
    noteCall("KeyBoardProc %u 0x%X%s", kind, code, seen ? " host sees Ctrl" : "");
    return 1;
}
FAKE_EXPORT os::LResult OS_WINAPI MouseProc(int code, os::WParam message, os::LParam data) {
    noteCall("MouseProc %d", code);
    (void)message;
    (void)data;
    return 0;
}
FAKE_EXPORT int OS_WINAPI UnHook(void) {
    noteCall("UnHook");
    return unHookResult;
}
FAKE_EXPORT int OS_WINAPI SetVer(int version) {
    noteCall("SetVer %d", version);
    return 1;
}
FAKE_EXPORT int OS_WINAPI GetMaState(void) {
    noteCall("GetMaState");
    return 0;
}
FAKE_EXPORT int OS_WINAPI GetMaStep(void) {
    noteCall("GetMaStep");
    return getMaStepResult;
}
FAKE_EXPORT int OS_WINAPI SetPcState(os::Hwnd window, int kind) {
    noteCall("SetPcState %s %d", hostlink_test::windowId(window).c_str(), kind);
    return 0;
}
