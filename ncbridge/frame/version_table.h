// The host's WM_COMMAND ids and window layout per host version, chosen by SetVer.
#pragma once

namespace ncbridge {

// Slots of versionCommandIds that the command actions post to the control bar.
constexpr int commandResume = 2;
constexpr int commandStop = 4;
constexpr int commandPause = 5;

// Loads versionCommandIds and hostLayout for a version: 0 and 1 are known, any other version
// has no command ids (the actions then press the host's function keys) and the later layout.
void applyVersion(int version);

} // namespace ncbridge
