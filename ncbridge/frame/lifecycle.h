// Load and unload of the library (process attach and detach).
#pragma once

namespace ncbridge {

// Puts every field to its load value and creates (or opens) the mutex "kqxoehbm"; never fails.
void libraryAttach();
// Lets a jog button still held in the host up (and its Ctrl), then closes the mutex. When the
// process ends (rather than the program freeing the library) the other threads are already gone
// and the loader's lock is held: nothing is sent to the host then.
void libraryDetach(bool processEnding = false);

} // namespace ncbridge
