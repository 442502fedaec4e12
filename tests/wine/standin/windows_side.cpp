/*
 * Maps Windows handles and listed pipe paths to devices, reaches exports of Wine's own DLL, and
 * logs feature reports. deviceOf asks Windows for the name behind a handle, keeps only all-ASCII
 * names and hands them to parseDevicePath. presentDevicePaths reads a ';'-separated list from an
 * environment variable and keeps the parseable paths whose named pipe exists. recordFeatureReport
 * appends to a file named by another variable. OwnObjects guards its pointer list with one mutex,
 * so any thread may call add, remove and contains.
 */
#include "tests/wine/standin/windows_side.h"

#include <algorithm>
#include <cstdio>

namespace standin {

bool deviceOf(HANDLE handle, Device* device) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    // A pipe's name comes back as "\jogbridge-hid#...", in UTF-16; ours are ASCII.
    alignas(FILE_NAME_INFO) char buffer[sizeof(FILE_NAME_INFO) + 512];
    // The 512 bytes after the struct hold at most 256 UTF-16 units of name. A longer name makes
    // the call fail, and the handle then counts as no device.
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer);
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, info, sizeof buffer)) {
        return false;
    }
    std::string name;
    // FileNameLength counts bytes and the name has no terminating zero. For example, 40 bytes give
    // 20 characters.
    for (DWORD i = 0; i < info->FileNameLength / sizeof(WCHAR); ++i) {
        if (info->FileName[i] > 0x7F) {
            return false;
        }
        name += static_cast<char>(info->FileName[i]);
    }
    return parseDevicePath(name, device);
}

std::vector<std::string> presentDevicePaths() {
    std::vector<std::string> present;
    char list[4096];
    DWORD length = GetEnvironmentVariableA(devicesVariable, list, sizeof list);
    // Zero means the variable is unset. A result not below the buffer size means the value did not
    // fit. Either way the list is empty.
    if (length == 0 || length >= sizeof list) {
        return present;
    }
    std::string rest(list, length);
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        std::string path = rest.substr(0, end);
        // A last segment with no ';' empties rest and ends the loop. Empty segments go to
        // parseDevicePath like any other.
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        Device device;
        if (!parseDevicePath(path, &device)) {
            continue;
        }
        // A pipe whose every instance is taken still exists: the wait then times out.
        if (WaitNamedPipeA(path.c_str(), 1) || GetLastError() != ERROR_FILE_NOT_FOUND) {
            present.push_back(path);
        }
    }
    return present;
}

FARPROC wineExport(const char* wineDll, const char* name) {
    HMODULE module = LoadLibraryA(wineDll);
    // Null when either the load or the lookup fails.
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

bool recordFeatureReport(const Device& device, const void* report, DWORD length) {
    char path[MAX_PATH];
    DWORD pathLength = GetEnvironmentVariableA(featureLogVariable, path, sizeof path);
    // With no usable log path nothing is written, and this still counts as success.
    if (pathLength == 0 || pathLength >= sizeof path) {
        return true;
    }
    std::string line = device.tag;
    const auto* bytes = static_cast<const unsigned char*>(report);
    for (DWORD i = 0; i < length; ++i) {
        char hex[4];
        // " %02x" needs three characters and the zero. For example, tag "pad" with bytes 01 ff
        // gives "pad 01 ff\r\n".
        std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
        line += hex;
    }
    line += "\r\n";
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // One write per report: readers never see half a line.
    BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as failure.
    return ok && written == line.size();
}

void OwnObjects::add(void* object) {
    std::lock_guard<std::mutex> guard(mutex_);
    objects_.push_back(object);
}

bool OwnObjects::remove(void* object) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Only the first match is erased, so an object added twice stays contained after one remove.
    auto at = std::find(objects_.begin(), objects_.end(), object);
    if (at == objects_.end()) {
        return false;
    }
    objects_.erase(at);
    return true;
}

bool OwnObjects::contains(void* object) {
    std::lock_guard<std::mutex> guard(mutex_);
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace standin
