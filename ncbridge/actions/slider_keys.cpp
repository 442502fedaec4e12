// Slider keys 34, 35 (the position panel's first slider) and 32, 33 (its second, or the one after
// it when the second is disabled): each press moves the slider by one arrow key per hundred of its
// range.
#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/actions/step_keys.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

namespace ncbridge {

namespace {

constexpr const char* sliderClass = "msctls_trackbar32";

// Clicks the slider (which gives it the focus in the host) and asks for its range maximum.
long clickAndGetMaximum(os::Hwnd slider) {
    os::sendMessageA(slider, os::wmLButtonDown, os::mkLButton, 16);
    os::sendMessageA(slider, os::wmLButtonUp, os::mkLButton, 16);
    os::sendMessageA(slider, os::tbmGetPos, 0, 0);
    return static_cast<long>(os::sendMessageA(slider, os::tbmGetRangeMax, 0, 0));
}

void pressArrow(os::Hwnd slider, unsigned arrow, long count) {
    for (long i = 0; i < count; ++i) {
        tapKey(slider, arrow);
        os::sleep(20);
    }
}

void firstSliderKey(int key) { // 34 right, 35 left
    os::Hwnd panel = findHostWindow(HostPath::positionPanel);
    os::Hwnd slider = findChild(panel, nullptr, sliderClass, nullptr);
    if (slider == nullptr) {
        return;
    }
    const long count = clickAndGetMaximum(slider) / 100;
    pressArrow(slider, key == 34 ? os::vkRight : os::vkLeft, count);
}

void secondSliderKey(int key) { // 32 right, 33 left
    os::Hwnd panel = findHostWindow(HostPath::positionPanel);
    os::Hwnd slider =
        findChild(panel, findChild(panel, nullptr, sliderClass, nullptr), sliderClass, nullptr);
    if (slider == nullptr) {
        return;
    }
    if ((static_cast<unsigned long>(os::getWindowLongA(slider, os::gwlStyle)) & os::wsDisabled) !=
        0) {
        slider = findChild(panel, slider, sliderClass, nullptr);
        if (slider == nullptr) {
            return;
        }
    }
    const long maximum = clickAndGetMaximum(slider);
    // A short range still moves by one step.
    const long count = maximum < 100 ? 1 : maximum / 100;
    pressArrow(slider, key == 32 ? os::vkRight : os::vkLeft, count);
}

} // namespace

void sliderKeys(int key) {
    if (key == 34 || key == 35) {
        state.lastKeyCode = static_cast<std::uint8_t>(key);
        firstSliderKey(key);
    } else if (key == 32 || key == 33) {
        state.lastKeyCode = static_cast<std::uint8_t>(key);
        secondSliderKey(key);
    }
}

} // namespace ncbridge
