// The simulated pendant: its receiver on the HID bus, and the operator's hand on its keys. A key
// press is one input report with the key in byte 2 (a navigation key in byte 4); letting go is
// a report with no key. What the program sends back for the pendant's display arrives as
// feature reports on the receiver's second interface.
#pragma once

#include "os/sim/hid_bus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simpendant {

class Pendant {
public:
    // Adds the receiver to the bus, not plugged in yet.
    Pendant();

    void plug();
    void unplug();
    bool plugged() const { return plugged_; }

    // Reports at virtual time `at`: a key held (byte 2), a navigation key held (byte 4), none.
    void press(std::uint8_t key, std::uint64_t at);
    void pressNavigation(std::uint8_t key, std::uint64_t at);
    void release(std::uint64_t at);

    // Display frames received since the last call, each as "HH:MM:SS.mmm step ... state ...".
    std::vector<ossim::FeatureReport> newFrames();

private:
    void report(std::uint8_t byte2, std::uint8_t byte4, std::uint64_t at);

    ossim::HidDevice device_;
    bool plugged_ = false;
    std::size_t framesSeen_ = 0;
};

// One display frame in words: the step code and the state bits it carries. Feature reports that
// are not a display frame are shown as bytes.
std::string describeFrame(const std::vector<std::uint8_t>& report);

} // namespace simpendant
