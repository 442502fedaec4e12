// Module bookkeeping the world's reset needs.
#pragma once

namespace ossim {

// Unloads every module the port loaded and forgets them, as the end of a process would. Called
// without the world lock held (libraries run their teardown).
void unloadAllModules();

} // namespace ossim
