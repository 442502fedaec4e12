// Keyboard state and focus per input queue: a thread has its own until attachThreadInput joins
// it with another's, and both then read and write one state.
#pragma once

#include "os/sim/world.h"
#include "os/types.h"

#include <array>
#include <string>

namespace ossim {

struct InputState {
    std::array<unsigned char, 256> keys{};
    os::Hwnd focus = nullptr;
};

// The input state the thread uses now (made on first use).
InputState& inputOf(World::Lock& lock, os::ThreadId thread);

// The modifier keys down in a thread's keyboard state, as "Ctrl+Shift+Alt" (empty for none).
std::string modifiersDown(World::Lock& lock, os::ThreadId thread);

// The foreground window, or null when it is gone.
os::Hwnd foregroundWindow(World::Lock& lock);

} // namespace ossim
