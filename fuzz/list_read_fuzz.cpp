// The lift height's cross-process list read against whatever NcStudio's memory holds: the list
// view of the parameter window answers with any length and leaves any bytes (terminated or not)
// in the library's text block, and any step of the remote access may fail. The library must not
// crash, read past its buffer, or leave its blocks behind in NcStudio's memory.
#include "fuzz/fuzz_input.h"
#include "ncbridge/actions/parameter_read.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/process.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Host {
    os::ProcessId process = 0;
    os::Handle ready = nullptr;
    os::Hwnd main = nullptr;
    os::Hwnd list = nullptr;
    os::ThreadId thread = 0;
    std::string cell; // the bytes left in the text block
    long answer = 0;  // what the list answers
    os::WndProc original = nullptr;
};

Host* host = nullptr;

std::uint32_t get32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

os::LResult OS_WINAPI listProc(os::Hwnd window, unsigned message, os::WParam wParam,
                               os::LParam lParam) {
    if (message != os::lvmGetItemTextA) {
        return os::callWindowProcA(host->original, window, message, wParam, lParam);
    }
    // The item record sits in this (NcStudio's) process: where the text goes is in it.
    unsigned char item[40] = {};
    os::Handle self = os::openProcess(os::processVmRead, 0, host->process);
    const bool read =
        self != nullptr && os::readProcessMemory(self, reinterpret_cast<const void*>(lParam), item,
                                                 sizeof item, nullptr) != 0;
    if (self != nullptr) {
        os::closeHandle(self);
    }
    if (read && !host->cell.empty()) {
        const std::size_t room = std::min<std::size_t>(host->cell.size(), get32(item + 24));
        ossim::pokeProcessMemory(host->process, get32(item + 20), host->cell.data(), room);
    }
    return host->answer;
}

os::Dword OS_WINAPI hostThread(void*) {
    ossim::enterProcess(host->process);
    host->main = os::createWindowExA(0, "#32770", "NcStudio", os::wsPopup | os::wsVisible, 0, 0, 10,
                                     10, nullptr, 0, nullptr, nullptr);
    os::Hwnd parameters = os::createWindowExA(0, "#32770", "参数", os::wsPopup | os::wsVisible, 0,
                                              0, 10, 10, nullptr, 0, nullptr, nullptr);
    host->list = os::createWindowExA(0, "SysListView32", "", os::wsChild | os::wsVisible, 0, 0, 10,
                                     10, parameters, 0, nullptr, nullptr);
    host->original = os::setWindowProc(host->list, listProc);
    os::setEvent(host->ready);
    os::Msg msg;
    while (os::getMessageA(&msg, nullptr, 0, 0) > 0) {
        os::dispatchMessageA(&msg);
    }
    return 0;
}

constexpr const char* failing[] = {"openProcess", "virtualAllocEx", "writeProcessMemory",
                                   "readProcessMemory"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    ossim::resetWorld();
    ncbridge::libraryAttach();
    Host h;
    host = &h;
    h.process = ossim::createProcess("C:\\NcStudio\\NcStudio.exe");
    h.ready = os::createEventA(nullptr, 1, 0, nullptr);
    os::Handle thread = os::createThread(nullptr, 0, hostThread, nullptr, 0, &h.thread);
    os::waitForSingleObject(h.ready, os::infinite);

    const std::uint8_t fault = in.byte();
    if (fault < 4 * 16) {
        ossim::failCalls(failing[fault % 4], 1 + fault / 4 % 2);
    }
    h.answer = static_cast<long>(static_cast<std::int8_t>(in.byte()));
    h.cell = in.text(96);
    ncbridge::state.hostMainWindow = h.main;
    ncbridge::readParameterLiftHeight();
    ossim::clearFaults();
    if (ossim::liveAllocations(h.process) != 0) {
        std::abort(); // the library's blocks stayed behind in NcStudio's memory
    }
    if (ncbridge::state.paramValueCached && std::strlen(ncbridge::textBuffer) >= 64) {
        std::abort();
    }

    os::postThreadMessageA(h.thread, os::wmQuit, 0, 0);
    os::waitForSingleObject(thread, os::infinite);
    os::closeHandle(thread);
    os::closeHandle(h.ready);
    ncbridge::libraryDetach();
    host = nullptr;
    return 0;
}
