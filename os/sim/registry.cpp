// The registry: keys by full path ("HKLM\\Software\\..."), names compared without regard to
// ASCII case, values kept as typed bytes; open keys carry the rights they were opened with.
#include "os/registry.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/shell.h"
#include "os/sim/sim.h"

#include <map>

namespace ossim {

namespace {

// Only the bytes 'A' to 'Z' are lowered. Every other byte, including non-ASCII ones, stays as it
// is, so such names match only when their bytes are equal.
std::string folded(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// path keeps the spelling the key was first created with. values maps each folded name to the name
// as last set together with its value.
struct Key {
    std::string path;                                                    // as first created
    std::map<std::string, std::pair<std::string, RegistryValue>> values; // folded name
};

// path is stored folded so it can index Registry::keys directly.
struct OpenKey {
    std::string path; // folded
    os::Dword access = 0;
};

struct Registry {
    std::map<std::string, Key> keys; // by folded path
    // denied maps a folded key path to the rights refused on that exact path; subkeys are not
    // covered. open maps handle values to open keys.
    std::map<std::string, os::Dword> denied;
    std::map<std::uintptr_t, OpenKey> open;
    std::uintptr_t next = 0x3C0;
};

const char* const runKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

// Adding a path that already exists keeps the first spelling and the existing values.
void addKey(const std::string& path) {
    Registry& r = registry();
    std::string key = folded(path);
    if (r.keys.count(key) == 0) {
        r.keys[key] = Key{path, {}};
    }
}

// A reset drops every key, denial and open handle. Only the Run key is recreated, and its parents
// are not: keys are flat paths, so opening "HKLM\\Software" returns not found.
ResetHook resetRegistry([](World::Lock&) {
    registry() = Registry();
    addKey(runKey);
});

// The full path of a root or an open key, "" when the handle is neither.
std::string pathOf(os::Hkey key) {
    if (key == os::hkeyLocalMachine()) {
        return "HKLM";
    }
    if (key == os::hkeyCurrentUser()) {
        return "HKCU";
    }
    auto it = registry().open.find(reinterpret_cast<std::uintptr_t>(key));
    // keys[] finds an entry here because open handles are only made for keys that exist, and no
    // key is ever removed. It returns the key's first spelling.
    return it == registry().open.end() ? "" : registry().keys[it->second.path].path;
}

// A null or empty subKey gives back base, so the call opens the root or key path itself.
std::string join(const std::string& base, const char* subKey) {
    if (subKey == nullptr || *subKey == '\0') {
        return base;
    }
    return base + "\\" + subKey;
}

void logRegistry(World::Lock& lock, const std::string& text) {
    Event e;
    e.kind = EventKind::registry;
    e.text = text;
    record(lock, std::move(e));
}

// A request is refused when any of its rights overlaps the denied mask; asking for access 0 is
// never refused.
bool refused(const std::string& path, os::Dword access) {
    auto it = registry().denied.find(folded(path));
    return it != registry().denied.end() && (it->second & access) != 0;
}

// Every open gets a fresh handle, even when that path is already open, so each handle needs its
// own regCloseKey.
os::Hkey openHandle(const std::string& path, os::Dword access) {
    std::uintptr_t handle = registry().next;
    registry().next += 4;
    registry().open[handle] = OpenKey{folded(path), access};
    return reinterpret_cast<os::Hkey>(handle);
}

OpenKey* openKey(os::Hkey key) {
    auto it = registry().open.find(reinterpret_cast<std::uintptr_t>(key));
    return it == registry().open.end() ? nullptr : &it->second;
}

// REG_SZ text is shown up to its first NUL, while the byte count includes every stored byte, a
// terminator too if the caller passed one.
std::string shownData(const RegistryValue& value) {
    if (value.type == os::regSz) {
        return "REG_SZ \"" + std::string(value.data.c_str()) + "\" (" +
               std::to_string(value.data.size()) + " bytes)";
    }
    return "type " + std::to_string(value.type) + " (" + std::to_string(value.data.size()) +
           " bytes)";
}

// *result is nulled first, so every failure leaves null. Only refusals are logged. Because of ||,
// a forced fault is consumed only when the path is not already refused.
long openOrCreate(const char* call, os::Hkey root, const char* subKey, os::Dword access,
                  os::Hkey* result, bool create) {
    World::Lock lock(World::get().mutex);
    if (result == nullptr) {
        return os::regInvalidParameter;
    }
    *result = nullptr;
    std::string base = pathOf(root);
    if (base.empty()) {
        return os::regInvalidHandle;
    }
    std::string path = join(base, subKey);
    if (refused(path, access) || takeFault(call)) {
        logRegistry(lock, std::string(call) + " " + path + " refused");
        return os::regAccessDenied;
    }
    if (registry().keys.count(folded(path)) == 0) {
        if (!create) {
            return os::regFileNotFound;
        }
        addKey(path);
    }
    *result = openHandle(path, access);
    return os::regSuccess;
}

} // namespace

// This replaces any earlier mask for the path; a mask of 0 lets every request through again.
void denyRegistryAccess(const std::string& keyPath, os::Dword access) {
    World::Lock lock(World::get().mutex);
    registry().denied[folded(keyPath)] = access;
}

// Reads stored values directly by folded path and name, with no handle and no rights or denials
// checked.
std::optional<RegistryValue> registryValue(const std::string& keyPath, const std::string& name) {
    World::Lock lock(World::get().mutex);
    auto key = registry().keys.find(folded(keyPath));
    if (key == registry().keys.end()) {
        return std::nullopt;
    }
    auto value = key->second.values.find(folded(name));
    if (value == key->second.values.end()) {
        return std::nullopt;
    }
    return value->second.second;
}

std::size_t openRegistryKeys() {
    World::Lock lock(World::get().mutex);
    return registry().open.size();
}

} // namespace ossim

namespace os {

using ossim::World;

long regOpenKeyExA(Hkey key, const char* subKey, Dword, Dword access, Hkey* result) {
    return ossim::openOrCreate("regOpenKeyExA", key, subKey, access, result, false);
}

// On success *disposition is always 1.
long regCreateKeyExA(Hkey key, const char* subKey, Dword, char*, Dword, Dword access, const void*,
                     Hkey* result, Dword* disposition) {
    long status = ossim::openOrCreate("regCreateKeyExA", key, subKey, access, result, true);
    if (disposition != nullptr && status == regSuccess) {
        *disposition = 1; // REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY: not told apart here
    }
    return status;
}

// Checks run in order: handle, then set-value right or forced fault, which is the only failure
// logged, then data. A null name is the empty (default) name. Storing replaces both the value and
// the spelling of its name.
long regSetValueExA(Hkey key, const char* valueName, Dword, Dword type, const unsigned char* data,
                    Dword size) {
    World::Lock lock(World::get().mutex);
    ossim::OpenKey* open = ossim::openKey(key);
    if (open == nullptr) {
        return regInvalidHandle;
    }
    std::string name = valueName == nullptr ? "" : valueName;
    ossim::Key& stored = ossim::registry().keys[open->path];
    if ((open->access & keySetValue) == 0 || ossim::takeFault("regSetValueExA")) {
        ossim::logRegistry(lock, "set " + stored.path + " \"" + name + "\" failed");
        return regAccessDenied;
    }
    if (data == nullptr && size != 0) {
        return regInvalidParameter;
    }
    ossim::RegistryValue value;
    value.type = type;
    // Exactly size bytes are kept, with no terminator added or removed; null data with size 0
    // stores an empty value.
    value.data = size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
    ossim::logRegistry(lock, "set " + stored.path + " \"" + name + "\" " + ossim::shownData(value));
    stored.values[ossim::folded(name)] = {name, value};
    return regSuccess;
}

// No forced fault applies here. *size is always set to the stored length before data is looked at.
// For example, a 6-byte value with *size 4 sets *size to 6 and returns regMoreData with nothing
// copied. With null data the call is only a size query.
long regQueryValueExA(Hkey key, const char* valueName, Dword*, Dword* type, unsigned char* data,
                      Dword* size) {
    World::Lock lock(World::get().mutex);
    ossim::OpenKey* open = ossim::openKey(key);
    if (open == nullptr) {
        return regInvalidHandle;
    }
    if ((open->access & keyQueryValue) == 0) {
        return regAccessDenied;
    }
    auto& values = ossim::registry().keys[open->path].values;
    auto it = values.find(ossim::folded(valueName == nullptr ? "" : valueName));
    if (it == values.end()) {
        return regFileNotFound;
    }
    const ossim::RegistryValue& value = it->second.second;
    if (type != nullptr) {
        *type = value.type;
    }
    if (size == nullptr) {
        return data == nullptr ? regSuccess : regInvalidParameter;
    }
    Dword have = *size;
    *size = static_cast<Dword>(value.data.size());
    if (data == nullptr) {
        return regSuccess;
    }
    if (have < value.data.size()) {
        return regMoreData;
    }
    // Copies exactly the stored bytes and appends no terminator.
    value.data.copy(reinterpret_cast<char*>(data), value.data.size());
    return regSuccess;
}

// Deleting needs the set-value right, and only a delete that succeeds is logged.
long regDeleteValueA(Hkey key, const char* valueName) {
    World::Lock lock(World::get().mutex);
    ossim::OpenKey* open = ossim::openKey(key);
    if (open == nullptr) {
        return regInvalidHandle;
    }
    if ((open->access & keySetValue) == 0) {
        return regAccessDenied;
    }
    ossim::Key& stored = ossim::registry().keys[open->path];
    std::string name = valueName == nullptr ? "" : valueName;
    if (stored.values.erase(ossim::folded(name)) == 0) {
        return regFileNotFound;
    }
    ossim::logRegistry(lock, "delete " + stored.path + " \"" + name + "\"");
    return regSuccess;
}

// HKLM and HKCU are never in the open table, so closing a root returns regInvalidHandle.
long regCloseKey(Hkey key) {
    World::Lock lock(World::get().mutex);
    return ossim::registry().open.erase(reinterpret_cast<std::uintptr_t>(key)) != 0
               ? regSuccess
               : regInvalidHandle;
}

} // namespace os
