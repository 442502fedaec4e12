// Simulation only: NcStudio runs in a simulated process of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace simhost {

// Creates the process "NcStudio.exe" (at exePath) and returns what moves each of the host's
// threads into it and names them; pass it as HostProgram::Options::onThreadStart. A non-zero
// productVersionMS (major version in the high word) gives the executable a version resource.
std::function<void(const char*)>
ncStudioProcess(const std::string& exePath = "C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe",
                std::uint32_t productVersionMS = 0);

} // namespace simhost
