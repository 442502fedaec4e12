// The keys' own actions: run control (start, pause, resume, stop), the host's menu keys, and
// the OFF/ON button of the position panel.
#pragma once

namespace ncbridge {

// Step 3 of the press path for keys 1, 2, 3, 4, 5, 8, 11, 12, 15, 25, 28, 30, 31. True when a
// busy refusal ends the call with 1.
bool keyAction(int key);

// Key 16: clicks the position panel's "OFF" (else "ON") button.
void offOnKey();

} // namespace ncbridge
