/*
 * Simulates the pendant's receiver on the HID bus. The constructor registers it unplugged, and
 * plug and unplug switch it on the bus. The key methods all go through report, which sends a
 * six-byte input report stamped with a virtual time. Feature reports that the program writes back
 * pile up on the device: newFrames hands out only the ones not yet returned, and describeFrame
 * turns one into text.
 */
#include "sim/pendant_device.h"

#include <cstdio>

namespace simpendant {

Pendant::Pendant() {
    ossim::HidDeviceSpec spec = ossim::pendantReceiver();
    spec.name = "receiver";
    spec.plugged = false;
    device_ = ossim::addHidDevice(spec);
}

void Pendant::plug() {
    ossim::plugHidDevice(device_);
    plugged_ = true;
}

void Pendant::unplug() {
    ossim::unplugHidDevice(device_);
    plugged_ = false;
}

// Every report has the same six-byte shape and only bytes 2 and 4 vary, so a release is just both
// zero.
void Pendant::report(std::uint8_t byte2, std::uint8_t byte4, std::uint64_t at) {
    // Byte 0 is the report id the receiver gives its key reports.
    ossim::sendInputReport(device_, {4, 0, byte2, 0, byte4, 0}, at);
}

void Pendant::press(std::uint8_t key, std::uint64_t at) {
    report(key, 0, at);
}

void Pendant::pressNavigation(std::uint8_t key, std::uint64_t at) {
    report(0, key, at);
}

void Pendant::release(std::uint64_t at) {
    report(0, 0, at);
}

std::vector<ossim::FeatureReport> Pendant::newFrames() {
    std::vector<ossim::FeatureReport> all = ossim::featureReports(device_);
    // The device keeps every feature report ever written, and framesSeen_ counts those already
    // handed out. With 5 on the device and 3 seen, this returns the last 2 and sets framesSeen_ to
    // 5.
    std::vector<ossim::FeatureReport> fresh(all.begin() + static_cast<long>(framesSeen_),
                                            all.end());
    framesSeen_ = all.size();
    return fresh;
}

std::string describeFrame(const std::vector<std::uint8_t>& report) {
    static const char* const steps[] = {"0.01 mm", "0.05 mm", "0.1 mm", "0.5 mm",
                                        "1 mm",    "5 mm",    "10 mm",  "continuous"};
    char text[160];
    // Report id 6, then the frame FE FD, the day of the month, state bits and step code.
    if (report.size() >= 5 && report[0] == 6 && report[1] == 0xFE && report[2] == 0xFD) {
        // The low six bits are the step code and the top two the state. 0x84 gives step 4, "1 mm",
        // with bits 0x80, the dialog state. Codes 8 and above print as "other".
        int step = report[4] & 0x3F;
        int bits = report[4] & 0xC0;
        const char* state = bits == 0      ? "NcStudio"
                            : bits == 0x80 ? "NcStudio dialog"
                            : bits == 0x40 ? "bit 6"
                                           : "bits 6 and 7";
        std::snprintf(text, sizeof text, "display: day %d, step %d (%s), %s", report[3], step,
                      step < 8 ? steps[step] : "other", state);
        return text;
    }
    std::string bytes = "feature report:";
    for (std::uint8_t b : report) {
        std::snprintf(text, sizeof text, " %02X", b);
        bytes += text;
    }
    return bytes;
}

} // namespace simpendant
