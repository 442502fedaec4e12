// The calling thread's last error, as each real thread has its own.
#include "os/kernel.h"

namespace os {

namespace {
thread_local Dword lastError = errorSuccess;
} // namespace

Dword getLastError() {
    return lastError;
}

void setLastError(Dword error) {
    lastError = error;
}

} // namespace os
