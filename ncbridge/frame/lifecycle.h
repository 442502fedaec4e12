// Load and unload of the library (process attach and detach).
#pragma once

namespace ncbridge {

// Puts every field to its load value and creates (or opens) the mutex "kqxoehbm"; never fails.
void libraryAttach();
// Lets a jog button still held in the host up (and its Ctrl), then closes the mutex.
void libraryDetach();

} // namespace ncbridge
