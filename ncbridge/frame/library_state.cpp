/*
 * Storage of the shared state record and the module text buffers.
 */
#include "ncbridge/frame/library_state.h"

namespace ncbridge {

LibraryState state;
text::WindowText textBuffer;
text::WindowText positionTexts[3];

} // namespace ncbridge
