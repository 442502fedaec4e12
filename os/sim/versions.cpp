// Executables' paths and version resources: getModuleFileNameExA on an opened process, and the
// version.dll reads of a file's fixed version information. Files carry a version resource only
// where a test gave them one.
#include "os/kernel.h"
#include "os/process.h"
#include "os/sim/processes.h"
#include "os/sim/sim.h"
#include "os/version.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace ossim {

namespace {

constexpr os::Dword errorResourceTypeNotFound = 1813;
constexpr os::Dword fixedFileInfoSignature = 0xFEEF04BD;

// What getFileVersionInfoA copies: a mark that verQueryValueA recognises, then the fixed part.
struct VersionBlock {
    char mark[8];
    os::FixedFileInfo fixed;
};
constexpr char blockMark[8] = {'O', 'S', 'S', 'I', 'M', 'V', 'E', 'R'};

// Paths compare as Windows compares them: ASCII letters without case.
std::string pathKey(const char* path) {
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return key;
}

std::map<std::string, os::FixedFileInfo>& versions() {
    static auto* v = new std::map<std::string, os::FixedFileInfo>();
    return *v;
}

ResetHook resetVersions([](World::Lock&) { versions().clear(); });

// The fixed version information of a file, if it has a version resource.
bool findVersion(const char* path, os::FixedFileInfo& info) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock);
    if (path == nullptr) {
        return false;
    }
    auto it = versions().find(pathKey(path));
    if (it == versions().end()) {
        return false;
    }
    info = it->second;
    return true;
}

} // namespace

void setFileProductVersion(const std::string& path, os::Dword productVersionMS,
                           os::Dword productVersionLS) {
    World::Lock lock(World::get().mutex);
    os::FixedFileInfo info{};
    info.dwSignature = fixedFileInfoSignature;
    info.dwStrucVersion = 0x00010000;
    info.dwFileVersionMS = productVersionMS;
    info.dwFileVersionLS = productVersionLS;
    info.dwProductVersionMS = productVersionMS;
    info.dwProductVersionLS = productVersionLS;
    info.dwFileOS = 0x00040004; // VOS_NT_WINDOWS32
    info.dwFileType = 1;        // VFT_APP
    versions()[pathKey(path.c_str())] = info;
}

void removeFileVersion(const std::string& path) {
    World::Lock lock(World::get().mutex);
    versions().erase(pathKey(path.c_str()));
}

} // namespace ossim

namespace os {

Dword getModuleFileNameExA(Handle process, Module module, char* fileName, Dword size) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    auto handle = ossim::lookupAs<ossim::ProcessHandle>(lock, process);
    if (!handle) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    if ((handle->access & processQueryInformation) == 0 || (handle->access & processVmRead) == 0) {
        setLastError(errorAccessDenied);
        return 0;
    }
    ossim::Process* p = ossim::findProcess(lock, handle->process);
    // Only the executable is known of another process's modules.
    if (p == nullptr || module != nullptr) {
        setLastError(errorInvalidHandle);
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        setLastError(ossim::errorInsufficientBuffer);
        return 0;
    }
    Dword length = static_cast<Dword>(std::min<std::size_t>(p->exePath.size(), size - 1));
    std::memcpy(fileName, p->exePath.data(), length);
    fileName[length] = '\0';
    return length;
}

Dword getFileVersionInfoSizeA(const char* fileName, Dword* handle) {
    if (handle != nullptr) {
        *handle = 0;
    }
    FixedFileInfo info{};
    if (!ossim::findVersion(fileName, info)) {
        setLastError(ossim::errorResourceTypeNotFound);
        return 0;
    }
    return sizeof(ossim::VersionBlock);
}

int getFileVersionInfoA(const char* fileName, Dword handle, Dword length, void* data) {
    (void)handle;
    FixedFileInfo info{};
    if (!ossim::findVersion(fileName, info)) {
        setLastError(ossim::errorResourceTypeNotFound);
        return 0;
    }
    if (data == nullptr || length < sizeof(ossim::VersionBlock)) {
        setLastError(ossim::errorInsufficientBuffer);
        return 0;
    }
    ossim::VersionBlock block{};
    std::memcpy(block.mark, ossim::blockMark, sizeof block.mark);
    block.fixed = info;
    std::memcpy(data, &block, sizeof block);
    return 1;
}

int verQueryValueA(const void* block, const char* subBlock, void** buffer, unsigned* length) {
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) {
        return 0;
    }
    const auto* version = static_cast<const ossim::VersionBlock*>(block);
    if (std::memcmp(version->mark, ossim::blockMark, sizeof version->mark) != 0) {
        return 0;
    }
    // The root names the fixed part; no string tables are simulated.
    if (std::strcmp(subBlock, "\\") != 0) {
        return 0;
    }
    *buffer = const_cast<FixedFileInfo*>(&version->fixed);
    *length = sizeof(FixedFileInfo);
    return 1;
}

} // namespace os
