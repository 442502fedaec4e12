// The stand-in receiver's devices: named pipes served by the test, whose names carry what a
// HID device reports about itself. A message written to a pipe is an input report, a pipe that
// its server closes is an unplugged receiver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// The first part of every stand-in pipe's name, after "\\.\pipe\".
inline constexpr const char* pipePrefix = "jogbridge-hid#";
// Environment of the program under test: the device paths the stand-in may enumerate,
// separated by ';', and the file that every feature report is appended to.
inline constexpr const char* devicesVariable = "JOGBRIDGE_STANDIN_HID";
inline constexpr const char* featureLogVariable = "JOGBRIDGE_STANDIN_FEATURES";

struct Device {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t inputLength = 0;
    std::uint16_t featureLength = 0;
    std::string tag;
};

// "\\.\pipe\jogbridge-hid#vid_10ce&pid_eb6f&in_6&feat_0#tag".
std::string devicePath(const Device& device);
// Reads a device back from its path, or from a pipe's own name ("\jogbridge-hid#...").
bool parseDevicePath(const std::string& path, Device* device);

} // namespace standin
