// Module bookkeeping the world's reset needs.
#pragma once

namespace ossim {

// Unloads every module the port loaded and forgets them, as the end of a process would. Called
// without the world lock held (libraries run their teardown).
void unloadAllModules();

// True while the process ends: exit has begun, or a reset unloads every module as the end of a
// process would. A library's teardown then is the loader's process termination (Windows' detach
// with a non-null reserved argument), not an unload by freeLibrary.
bool processEnding();

} // namespace ossim
