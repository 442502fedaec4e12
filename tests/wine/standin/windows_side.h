// What both stand-in DLLs need of Windows: the device behind a handle, the devices present, and
// Wine's own DLL for every call that is not about a stand-in device.
#pragma once

#include "tests/wine/standin/device.h"

#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace standin {

// The stand-in device that `handle` is a pipe of; false for any other handle.
bool deviceOf(HANDLE handle, Device* device);
// The listed device paths whose pipes exist now, in the listed order.
std::vector<std::string> presentDevicePaths();
// An export of Wine's own DLL, kept beside the stand-in under another name.
FARPROC wineExport(const char* wineDll, const char* name);
// Appends one feature report, as a line of hex bytes after the device's tag.
bool recordFeatureReport(const Device& device, const void* report, DWORD length);

// The set of objects this DLL handed out (device sets, preparsed data), so that the calls taking
// them back tell ours from Wine's.
class OwnObjects {
public:
    void add(void* object);
    // Forgets `object` and says whether it was ours.
    bool remove(void* object);
    bool contains(void* object);

private:
    std::mutex mutex_;
    std::vector<void*> objects_;
};

} // namespace standin
