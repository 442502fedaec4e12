// The three forms in which the library's actions reach the host as keyboard input: posted key
// messages, posted keys while a modifier is marked down in the keyboard state shared with the
// host's GUI thread, and real input injected with SendInput.
#pragma once

#include "os/input.h"
#include "os/types.h"

namespace ncbridge {

constexpr int keyInputCount = 4;
// Records for sendKeyInputs; shared by all calls, used under the host guard.
extern os::Input keyInputs[keyInputCount];

// WM_KEYDOWN then WM_KEYUP, lParam 0, no pause.
void tapKey(os::Hwnd target, unsigned virtualKey);

// The key pair to hostMainWindow with the modifier marked down, then 20 ms. Nothing at all when
// the keyboard state cannot be read.
void tapWithModifier(unsigned modifier, unsigned virtualKey);

// Holds Ctrl down in the host for a continuous jog while ctrlJogLatch is set; lets it up when the
// latch is off or a posted Ctrl down is still owed its key-up.
void setJogCtrl(bool on);

// The navigation codes 40-46: false for any other code.
bool injectNavigationKey(int code);

// SendInput of the first n records of keyInputs, one call per record; n outside 1-4 sends none.
void sendKeyInputs(int count);

} // namespace ncbridge
