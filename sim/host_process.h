// Simulation only: NcStudio runs in a simulated process of its own.
#pragma once

#include <functional>
#include <string>

namespace simhost {

// Creates the process "NcStudio.exe" (at exePath) and returns what moves each of the host's
// threads into it and names them; pass it as HostProgram::Options::onThreadStart.
std::function<void(const char*)>
ncStudioProcess(const std::string& exePath = "C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe");

} // namespace simhost
