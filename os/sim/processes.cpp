// Simulated processes: the program's own ("Jogbridge.exe", made at every reset), those a test
// creates (the simulated host), and openProcess.
#include "os/sim/processes.h"
#include "os/kernel.h"
#include "os/process.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"

#include <cstdio>
#include <memory>

namespace ossim {

namespace {

// Process table: byId owns each process, and next is the id the next addProcess hands out. It
// starts at programProcessId, so the process that each reset makes first gets that id.
struct Processes {
    std::map<os::ProcessId, std::unique_ptr<Process>> byId;
    os::ProcessId next = programProcessId;
};

// Created once and never deleted; a reset replaces the table's contents, not the object.
Processes& processes() {
    static auto* p = new Processes();
    return *p;
}

os::ProcessId addProcess(World::Lock&, const std::string& exePath) {
    Processes& all = processes();
    auto p = std::make_unique<Process>();
    p->id = all.next;
    // Ids step by 4, so after 0x0F00 the next process made is 0x0F04.
    all.next += 4;
    p->exePath = exePath;
    os::ProcessId id = p->id;
    all.byId[id] = std::move(p);
    return id;
}

// Emptying the table also restores next, which is why the program's process always gets
// programProcessId again.
ResetHook resetProcesses([](World::Lock& lock) {
    processes() = Processes();
    addProcess(lock, "Jogbridge.exe");
});

} // namespace

Process* findProcess(World::Lock&, os::ProcessId id) {
    auto& byId = processes().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second.get();
}

// No lock is needed, because every reset gives the program's process this same constant id.
os::ProcessId programProcess() {
    return programProcessId;
}

os::ProcessId createProcess(const std::string& exePath) {
    World::Lock lock(World::get().mutex);
    return addProcess(lock, exePath);
}

void enterProcess(os::ProcessId process) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    // An unknown id leaves the calling thread in the process it was in, and nothing reports it.
    if (findProcess(lock, process) != nullptr) {
        world.self(lock).process = process;
    }
}

std::string processExePath(os::ProcessId process) {
    World::Lock lock(World::get().mutex);
    Process* p = findProcess(lock, process);
    return p != nullptr ? p->exePath : std::string();
}

} // namespace ossim

namespace os {

// inheritHandle is ignored. The event is recorded whether the call succeeds or fails, with "
// failed" appended on failure. A forced fault is checked before the process lookup, so it reports
// access denied even for an unknown id.
Handle openProcess(Dword access, int inheritHandle, ProcessId processId) {
    (void)inheritHandle;
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::Event e;
    e.kind = ossim::EventKind::memory;
    char text[96];
    std::snprintf(text, sizeof text, "open process %u access 0x%X", processId, access);
    e.text = text;
    Handle handle = nullptr;
    if (ossim::takeFault("openProcess")) {
        setLastError(errorAccessDenied);
    } else if (ossim::findProcess(lock, processId) == nullptr) {
        setLastError(errorInvalidParameter);
    } else {
        auto object = std::make_shared<ossim::ProcessHandle>();
        object->process = processId;
        object->access = access;
        handle = ossim::addHandle(lock, object);
    }
    if (handle == nullptr) {
        e.text += " failed";
    }
    ossim::record(lock, std::move(e));
    return handle;
}

} // namespace os
