// Module loading: "X.dll" is the built shared library "X.so" beside the running executable.
// Libraries link against this same platform library, so program and library share one world.
#include "os/sim/modules.h"
#include "os/kernel.h"
#include "os/module.h"
#include "os/sim/event_log.h"
#include "os/sim/processes.h"
#include "os/sim/sim.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace ossim {

namespace {

struct Loaded {
    std::string name; // as the program asked for it
    int count = 0;
};

// Modules loaded through the port and how often each is loaded.
std::map<void*, Loaded>& loaded() {
    static auto* modules = new std::map<void*, Loaded>();
    return *modules;
}

// Module files a test has taken away (by their file name, lowered): not there to be loaded.
std::set<std::string>& hidden() {
    static auto* files = new std::set<std::string>();
    return *files;
}

// Exports a test has taken out of a module file: (file name lowered, export name).
std::set<std::pair<std::string, std::string>>& hiddenExports() {
    static auto* names = new std::set<std::pair<std::string, std::string>>();
    return *names;
}

ResetHook resetHidden([](World::Lock&) {
    hidden().clear();
    hiddenExports().clear();
});

std::string executableFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    std::string exe(path, static_cast<std::size_t>(n));
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

bool endsWithDll(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return tail == ".dll";
}

// The file that stands for a module name: the folder part is dropped (modules are looked for
// beside the executable only), ".dll" becomes ".so", a name without suffix gets ".so".
std::string sharedObjectPath(const std::string& name) {
    std::string file = name;
    auto sep = file.find_last_of("/\\");
    if (sep != std::string::npos) {
        file = file.substr(sep + 1);
    }
    if (endsWithDll(file)) {
        file = file.substr(0, file.size() - 4) + ".so";
    } else if (file.find('.') == std::string::npos) {
        file += ".so";
    }
    return executableFolder() + "/" + file;
}

void recordModule(const std::string& text) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    Event e;
    e.kind = EventKind::module;
    e.text = text;
    record(lock, std::move(e));
}

// Every module call starts here, so that a terminated thread parks at it.
void enter() {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock);
}

// The file part of a module name, ASCII letters lowered, as hidden files are kept.
std::string fileKey(const std::string& name) {
    auto sep = name.find_last_of("/\\");
    std::string file = sep == std::string::npos ? name : name.substr(sep + 1);
    for (char& c : file) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return file;
}

bool isHidden(const std::string& name) {
    World::Lock lock(World::get().mutex);
    return hidden().count(fileKey(name)) != 0;
}

bool isHiddenExport(void* handle, const char* name) {
    World::Lock lock(World::get().mutex);
    auto it = loaded().find(handle);
    return it != loaded().end() && hiddenExports().count({fileKey(it->second.name), name}) != 0;
}

bool isLoaded(void* handle) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock);
    return handle != nullptr && loaded().count(handle) != 0;
}

std::atomic<bool> ending{false};

// Exit handlers run before the loader's finalisers of the libraries still loaded.
[[maybe_unused]] const bool exitWatched = std::atexit([] { ending = true; }) == 0;

} // namespace

bool processEnding() {
    return ending;
}

void hideModuleFile(const std::string& fileName, bool hide) {
    World::Lock lock(World::get().mutex);
    if (hide) {
        hidden().insert(fileKey(fileName));
    } else {
        hidden().erase(fileKey(fileName));
    }
}

void hideExport(const std::string& fileName, const std::string& exportName, bool hide) {
    World::Lock lock(World::get().mutex);
    if (hide) {
        hiddenExports().insert({fileKey(fileName), exportName});
    } else {
        hiddenExports().erase({fileKey(fileName), exportName});
    }
}

void unloadAllModules() {
    std::map<void*, Loaded> all;
    {
        World::Lock lock(World::get().mutex);
        all.swap(loaded());
    }
    // Outside the lock: a library's teardown may call into the platform.
    World::LoaderSection section;
    const bool wasEnding = ending.exchange(true);
    for (auto& [handle, module] : all) {
        for (int i = 0; i < module.count; ++i) {
            dlclose(handle);
        }
    }
    ending = wasEnding;
}

} // namespace ossim

namespace os {

Module loadLibraryA(const char* fileName) {
    ossim::enter();
    if (fileName == nullptr || *fileName == '\0') {
        setLastError(errorModNotFound);
        return nullptr;
    }
    std::string name = fileName;
    if (ossim::isHidden(name)) {
        ossim::recordModule("load " + name + " failed");
        setLastError(errorModNotFound);
        return nullptr;
    }
    // dlopen runs the library's initialisers, which may use the platform: not under the lock.
    void* handle = nullptr;
    {
        ossim::World::LoaderSection section;
        handle = dlopen(ossim::sharedObjectPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (handle == nullptr) {
        ossim::recordModule("load " + name + " failed");
        setLastError(errorModNotFound);
        return nullptr;
    }
    {
        ossim::World::Lock lock(ossim::World::get().mutex);
        auto& module = ossim::loaded()[handle];
        module.name = name;
        ++module.count;
    }
    ossim::recordModule("load " + name);
    return static_cast<Module>(handle);
}

void* getProcAddress(Module module, const char* name) {
    if (!ossim::isLoaded(module)) {
        setLastError(errorInvalidHandle);
        return nullptr;
    }
    // A value below 0x10000 is an export ordinal, not a name: no library here exports those.
    if (reinterpret_cast<std::uintptr_t>(name) < 0x10000) {
        setLastError(errorProcNotFound);
        return nullptr;
    }
    if (ossim::isHiddenExport(module, name)) {
        setLastError(errorProcNotFound);
        return nullptr;
    }
    void* symbol = dlsym(module, name);
    if (symbol == nullptr) {
        setLastError(errorProcNotFound);
    }
    return symbol;
}

int freeLibrary(Module module) {
    std::string name;
    {
        ossim::World& world = ossim::World::get();
        ossim::World::Lock lock(world.mutex);
        world.self(lock);
        auto& all = ossim::loaded();
        auto it = all.find(module);
        if (module == nullptr || it == all.end()) {
            setLastError(errorInvalidHandle);
            return 0;
        }
        name = it->second.name;
        if (--it->second.count == 0) {
            all.erase(it);
        }
    }
    {
        ossim::World::LoaderSection section;
        dlclose(module);
    }
    ossim::recordModule("free " + name);
    return 1;
}

Dword getModuleFileNameA(Module module, char* fileName, Dword size) {
    std::string path;
    {
        ossim::World& world = ossim::World::get();
        ossim::World::Lock lock(world.mutex);
        ossim::ThreadRec& self = world.self(lock);
        ossim::Process* process = ossim::findProcess(lock, self.process);
        std::string exe = process != nullptr ? process->exePath : std::string();
        if (module == nullptr) {
            path = exe;
        } else {
            auto it = ossim::loaded().find(module);
            if (it == ossim::loaded().end()) {
                setLastError(errorModNotFound);
                return 0;
            }
            // A library is loaded from beside the executable.
            auto sep = exe.find_last_of('\\');
            std::string folder = sep == std::string::npos ? std::string() : exe.substr(0, sep + 1);
            path = folder + ossim::fileKey(it->second.name);
        }
    }
    if (fileName == nullptr || size == 0) {
        setLastError(ossim::errorInsufficientBuffer);
        return 0;
    }
    // As Windows does: a path that does not fit is cut, terminated, and its size reported.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        setLastError(ossim::errorInsufficientBuffer);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    setLastError(errorSuccess);
    return static_cast<Dword>(path.size());
}

} // namespace os
