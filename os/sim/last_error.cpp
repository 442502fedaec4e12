// The calling thread's last error, as each real thread has its own.
#include "os/kernel.h"

namespace os {

namespace {
// In the static TLS block: read and set on many port calls (see world.cpp).
thread_local Dword lastError __attribute__((tls_model("initial-exec"))) = errorSuccess;
} // namespace

Dword getLastError() {
    return lastError;
}

void setLastError(Dword error) {
    lastError = error;
}

} // namespace os
