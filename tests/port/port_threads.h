// Runs a lambda on a thread created through the port, for the contract suite and the
// simulation's own tests.
#pragma once

#include "os/kernel.h"

#include <functional>

namespace contract {

struct Task {
    std::function<os::Dword()> body;
};

inline os::Dword OS_WINAPI runTask(void* task) {
    return static_cast<Task*>(task)->body();
}

inline os::Handle startTask(Task& task, os::Dword flags = 0, os::ThreadId* id = nullptr) {
    return os::createThread(nullptr, 0, runTask, &task, flags, id);
}

// Waits for the thread to end, closes its handle and gives its exit code.
inline os::Dword joinTask(os::Handle thread) {
    os::waitForSingleObject(thread, os::infinite);
    os::Dword code = 0;
    os::getExitCodeThread(thread, &code);
    os::closeHandle(thread);
    return code;
}

} // namespace contract
