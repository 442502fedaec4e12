// The axis jog keys: 37 X+, 38 X-, 47 Y+, 48 Y-, 50 Z-, 51 Z+. In click mode each press clicks
// the host's jog button once; in hold mode (the host's continuous jog, outside the fine-jog
// window) a press holds the button down until the release event, a reversal, another key or
// the idle polls of GetMaState let it up. Key 36 toggles holding Ctrl during continuous jogs.
#pragma once

namespace ncbridge {

constexpr int ctrlLatchKey = 36;

bool isJogKey(int key);

// Press path: before the latch step, jog keys only. Binds the jog panel when needed.
void prepareJog();
// Press path: every key. Clears the latch outside continuous mode; key 36 toggles it.
void controlLatchStep(int key);
// Press path: every key, X then Y then Z. Starts, clicks, or lets go of a held jog.
void jogAxes(int key);

} // namespace ncbridge
