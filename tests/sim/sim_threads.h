// Runs a lambda on a thread created through the port, for the simulation's own tests.
#pragma once

#include "os/kernel.h"

#include <functional>

namespace simtest {

struct Task {
    std::function<os::Dword()> body;
};

inline os::Dword OS_WINAPI runTask(void* task) {
    return static_cast<Task*>(task)->body();
}

inline os::Handle startTask(Task& task, os::Dword flags = 0) {
    return os::createThread(nullptr, 0, runTask, &task, flags, nullptr);
}

inline os::Dword joinTask(os::Handle thread) {
    os::waitForSingleObject(thread, os::infinite);
    os::Dword code = 0;
    os::getExitCodeThread(thread, &code);
    os::closeHandle(thread);
    return code;
}

} // namespace simtest
