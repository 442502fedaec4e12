// The host's executable and its product version: version 8 selects the library's second command
// table, and the version shows in the driver's caption (About box).
#include "hostlink/discovery.h"

#include "os/kernel.h"
#include "os/process.h"
#include "os/version.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace hostlink {

const char* const defaultHostCaption = "Quellan无线手轮JW40驱动 维宏系统专用";

std::string hostModulePath;
int hostVersionFlag = 0;
std::string hostCaption = defaultHostCaption;

void ReadHostModulePath(os::ProcessId processId) {
    os::Handle process =
        os::openProcess(os::processQueryInformation | os::processVmRead, 0, processId);
    // A process that cannot be read leaves no path: keeping the last candidate's would read
    // that other executable's version for this one.
    if (process == nullptr) {
        hostModulePath.clear();
        return;
    }
    char path[260] = {};
    os::Dword length = os::getModuleFileNameExA(process, nullptr, path, sizeof path);
    hostModulePath.assign(path, length < sizeof path ? length : 0);
    os::closeHandle(process);
}

int ReadHostVersion() {
    if (hostModulePath.empty()) {
        return 0;
    }
    os::Dword ignored = 0;
    os::Dword size = os::getFileVersionInfoSizeA(hostModulePath.c_str(), &ignored);
    if (size == 0) {
        return 0;
    }
    std::vector<unsigned char> block(size);
    if (os::getFileVersionInfoA(hostModulePath.c_str(), 0, size, block.data()) == 0) {
        return 0;
    }
    void* value = nullptr;
    unsigned length = 0;
    if (os::verQueryValueA(block.data(), "\\", &value, &length) == 0 || value == nullptr ||
        length < sizeof(os::FixedFileInfo)) {
        return 0;
    }
    os::FixedFileInfo info{};
    std::memcpy(&info, value, sizeof info);
    int major = static_cast<int>(info.dwProductVersionMS >> 16);
    hostVersionFlag = major == 8 ? 1 : 0;
    char caption[128];
    std::snprintf(caption, sizeof caption, "%s->Ncstudio V%d", defaultHostCaption, major);
    hostCaption = caption;
    return 1;
}

} // namespace hostlink
