// Load and unload of the library (process attach and detach).
#pragma once

namespace ncbridge {

// Puts every field to its load value and creates (or opens) the mutex "kqxoehbm"; never fails.
void libraryAttach();
// Closes the mutex. A jog button or Ctrl still held in the host is left as it is.
void libraryDetach();

} // namespace ncbridge
