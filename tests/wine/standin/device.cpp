/*
 * Turns a Device into a pipe path whose name spells out vendor, product and the two report
 * lengths, and reads such a path back. The tag is everything after the '#' that follows the feat
 * field, so it round-trips whatever characters it holds.
 */
#include "tests/wine/standin/device.h"

#include <cstdio>
#include <cstring>

namespace standin {

std::string devicePath(const Device& device) {
    char middle[64];
    std::snprintf(middle, sizeof middle, "vid_%04x&pid_%04x&in_%u&feat_%u#", device.vendorId,
                  device.productId, device.inputLength, device.featureLength);
    return std::string("\\\\.\\pipe\\") + pipePrefix + middle + device.tag;
}

bool parseDevicePath(const std::string& path, Device* device) {
    std::size_t at = path.find(pipePrefix);
    if (at == std::string::npos) {
        return false;
    }
    const char* fields = path.c_str() + at + std::strlen(pipePrefix);
    unsigned vid = 0, pid = 0, in = 0, feat = 0;
    int used = 0;
    // %n records how far the four fields reached and is not counted in sscanf's return, hence 4.
    // It stays 0 when the '#' after feat is missing, so a name ending "feat_8" with no separator
    // is refused.
    if (std::sscanf(fields, "vid_%4x&pid_%4x&in_%u&feat_%u#%n", &vid, &pid, &in, &feat, &used) !=
            4 ||
        used == 0 || in > 0xFFFF || feat > 0xFFFF) {
        return false;
    }
    device->vendorId = static_cast<std::uint16_t>(vid);
    device->productId = static_cast<std::uint16_t>(pid);
    device->inputLength = static_cast<std::uint16_t>(in);
    device->featureLength = static_cast<std::uint16_t>(feat);
    device->tag = fields + used;
    return true;
}

} // namespace standin
