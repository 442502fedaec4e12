#include "ncbridge/frame/lifecycle.h"

#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"

namespace ncbridge {

void libraryAttach() {
    state = LibraryState{};
    // Named, so that the library's work on the host is serialised across every loading process.
    state.libraryMutex = os::createMutexA(nullptr, 0, "kqxoehbm");
}

void libraryDetach() {
    if (state.libraryMutex != nullptr) {
        os::closeHandle(state.libraryMutex);
        state.libraryMutex = nullptr;
    }
}

} // namespace ncbridge
