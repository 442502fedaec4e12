// Memory of simulated processes: blocks at fake 32-bit addresses, every access checked to lie
// inside one live block. A bad access fails and touches no real memory.
#include "os/sim/process_memory.h"
#include "os/kernel.h"
#include "os/process.h"
#include "os/sim/event_log.h"
#include "os/sim/processes.h"
#include "os/sim/sim.h"

#include <cstdio>
#include <cstring>

namespace ossim {

namespace {

// Blocks start on 64 KiB boundaries with at least that much unused space after each, so that a
// run past the end of one block never lands in the next. Addresses are not reused.
constexpr std::uint32_t granularity = 0x10000;

// The bytes [address, address + size) of one live block, or null.
unsigned char* locate(Process& p, std::uint64_t address, std::size_t size) {
    if (address > 0xFFFFFFFF) {
        return nullptr;
    }
    auto it = p.blocks.upper_bound(static_cast<std::uint32_t>(address));
    if (it == p.blocks.begin()) {
        return nullptr;
    }
    --it;
    std::uint64_t start = it->first;
    std::uint64_t end = start + it->second.size();
    if (address < start || address + size > end) {
        return nullptr;
    }
    return it->second.data() + (address - start);
}

void logMemory(World::Lock& lock, const char* what, os::ProcessId process, std::uint64_t address,
               std::size_t size, bool ok) {
    Event e;
    e.kind = EventKind::memory;
    e.wParam = static_cast<os::WParam>(address);
    e.lParam = static_cast<os::LParam>(size);
    char text[128];
    std::snprintf(text, sizeof text, "%s process %u at 0x%08llX size %zu%s", what, process,
                  static_cast<unsigned long long>(address), size, ok ? "" : " failed");
    e.text = text;
    record(lock, std::move(e));
}

// The process behind a handle opened with `access`, or null with lastError set.
Process* openedProcess(World::Lock& lock, os::Handle handle, os::Dword access) {
    auto opened = lookupAs<ProcessHandle>(lock, handle);
    if (!opened) {
        os::setLastError(os::errorInvalidHandle);
        return nullptr;
    }
    if ((opened->access & access) != access) {
        os::setLastError(os::errorAccessDenied);
        return nullptr;
    }
    Process* p = findProcess(lock, opened->process);
    if (p == nullptr) {
        os::setLastError(os::errorInvalidHandle);
    }
    return p;
}

std::uint64_t addressOf(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// One cross-process copy through a handle; `toProcess` says which way.
int copyThroughHandle(os::Handle handle, std::uint64_t address, void* local, std::size_t size,
                      std::size_t* done, bool toProcess) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    world.self(lock);
    if (done != nullptr) {
        *done = 0;
    }
    const char* name = toProcess ? "writeProcessMemory" : "readProcessMemory";
    os::Dword access = toProcess ? os::processVmWrite | os::processVmOperation : os::processVmRead;
    auto opened = lookupAs<ProcessHandle>(lock, handle);
    os::ProcessId pid = opened ? opened->process : 0;
    Process* p = openedProcess(lock, handle, access);
    unsigned char* bytes = nullptr;
    if (p != nullptr) {
        if (takeFault(name)) {
            os::setLastError(os::errorAccessDenied);
        } else if (local == nullptr || (bytes = locate(*p, address, size)) == nullptr) {
            os::setLastError(os::errorPartialCopy);
        }
    }
    if (bytes != nullptr) {
        if (toProcess) {
            std::memcpy(bytes, local, size);
        } else {
            std::memcpy(local, bytes, size);
        }
        if (done != nullptr) {
            *done = size;
        }
    }
    logMemory(lock, toProcess ? "write" : "read", pid, address, size, bytes != nullptr);
    return bytes != nullptr ? 1 : 0;
}

} // namespace

bool readProcessBytes(World::Lock& lock, os::ProcessId process, std::uint32_t address, void* out,
                      std::size_t size) {
    Process* p = findProcess(lock, process);
    unsigned char* bytes = p != nullptr && out != nullptr ? locate(*p, address, size) : nullptr;
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(out, bytes, size);
    return true;
}

bool writeProcessBytes(World::Lock& lock, os::ProcessId process, std::uint32_t address,
                       const void* in, std::size_t size) {
    Process* p = findProcess(lock, process);
    unsigned char* bytes = p != nullptr && in != nullptr ? locate(*p, address, size) : nullptr;
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(bytes, in, size);
    return true;
}

std::size_t liveAllocations(os::ProcessId process) {
    World::Lock lock(World::get().mutex);
    Process* p = findProcess(lock, process);
    return p != nullptr ? p->blocks.size() : 0;
}

bool pokeProcessMemory(os::ProcessId process, std::uint32_t address, const void* bytes,
                       std::size_t size) {
    World::Lock lock(World::get().mutex);
    return writeProcessBytes(lock, process, address, bytes, size);
}

} // namespace ossim

namespace os {

void* virtualAllocEx(Handle process, void* address, std::size_t size, Dword allocationType,
                     Dword protect) {
    (void)protect;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::Process* p = ossim::openedProcess(lock, process, processVmOperation);
    if (p == nullptr) {
        return nullptr;
    }
    // Only committed memory is handed out (reserved pages could not be read or written), and
    // the system picks the address: a caller's choice is refused. Blocks are real memory of
    // this process, so one is at most 16 MiB, far more than any item buffer needs.
    std::uint32_t start = 0;
    if (ossim::takeFault("virtualAllocEx")) {
        setLastError(errorNotEnoughMemory);
    } else if (size == 0 || size > 0x1000000 || address != nullptr ||
               (allocationType & memCommit) == 0) {
        setLastError(errorInvalidParameter);
    } else if (std::uint64_t{p->nextAddress} + size + ossim::granularity > 0xFFFFFFFF) {
        setLastError(errorNotEnoughMemory);
    } else {
        start = p->nextAddress;
        p->blocks[start].assign(size, 0); // fresh pages read as zeros
        std::uint64_t end = std::uint64_t{start} + size + ossim::granularity;
        p->nextAddress = static_cast<std::uint32_t>((end + ossim::granularity - 1) /
                                                    ossim::granularity * ossim::granularity);
    }
    ossim::logMemory(lock, "alloc", p->id, start, size, start != 0);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(start));
}

int virtualFreeEx(Handle process, void* address, std::size_t size, Dword freeType) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::Process* p = ossim::openedProcess(lock, process, processVmOperation);
    if (p == nullptr) {
        return 0;
    }
    std::uint64_t at = ossim::addressOf(address);
    // Releasing takes a whole block by its start address, with size 0.
    auto it = at <= 0xFFFFFFFF ? p->blocks.find(static_cast<std::uint32_t>(at)) : p->blocks.end();
    bool ok = freeType == memRelease && size == 0 && it != p->blocks.end();
    if (ok) {
        p->blocks.erase(it);
    } else {
        setLastError(errorInvalidParameter);
    }
    ossim::logMemory(lock, "free", p->id, at, size, ok);
    return ok ? 1 : 0;
}

int writeProcessMemory(Handle process, void* baseAddress, const void* buffer, std::size_t size,
                       std::size_t* written) {
    return ossim::copyThroughHandle(process, ossim::addressOf(baseAddress),
                                    const_cast<void*>(buffer), size, written, true);
}

int readProcessMemory(Handle process, const void* baseAddress, void* buffer, std::size_t size,
                      std::size_t* read) {
    return ossim::copyThroughHandle(process, ossim::addressOf(baseAddress), buffer, size, read,
                                    false);
}

} // namespace os
