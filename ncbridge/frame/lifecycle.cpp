#include "ncbridge/frame/lifecycle.h"

#include "ncbridge/frame/held_jog.h"
#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"
#include "os/window.h"

namespace ncbridge {

void libraryAttach() {
    state = LibraryState{};
    // Named, so that the library's work on the host is serialised across every loading process.
    state.libraryMutex = os::createMutexA(nullptr, 0, "kqxoehbm");
}

void libraryDetach(bool processEnding) {
    // The program stops its reader and poll threads before it frees the library, so no key-up
    // and no quiet poll will come to let a held jog button up: the host's axis would keep moving.
    // At the end of the process that work (posts and a pause under the loader's lock, with the
    // threads it would reason about already gone) must not run.
    if (!processEnding && state.heldJogKey != 0 && os::isWindow(state.hostMainWindow)) {
        releaseHeldJog();
    }
    if (state.libraryMutex != nullptr) {
        os::closeHandle(state.libraryMutex);
        state.libraryMutex = nullptr;
    }
}

} // namespace ncbridge
