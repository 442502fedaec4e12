// Jog step selection: the direct keys 26, 27, 29 and the cyclic cursor of keys 30 and 31 over the
// jog panel's step and mode radio buttons; in the fine-jog window 30 and 31 move its slider.
#include "ncbridge/actions/step_keys.h"

#include "ncbridge/actions/key_primitives.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"

namespace ncbridge {

namespace {

constexpr int modeIndex = 7;    // continuous jog, "连续(&J)"
constexpr int jogModeIndex = 8; // "点动(&J)": what some host versions call the index-7 button
constexpr int stepUpKey = 30;

struct DirectKey {
    int key;
    int index;
};
constexpr DirectKey directKeys[] = {{27, 2}, {29, 4}, {26, modeIndex}};

// The radio button of the jog panel captioned exactly as the index's entry (any class).
os::Hwnd findStepButton(os::Hwnd panel, int index) {
    os::Hwnd button = findChild(panel, nullptr, nullptr, state.stepButtonCaptions[index]);
    if (button == nullptr && index == modeIndex) {
        button = findChild(panel, nullptr, nullptr, state.stepButtonCaptions[jogModeIndex]);
    }
    return button;
}

// Clicks the button when the host lets it be clicked; true when it was clicked.
bool clickIfEnabled(os::Hwnd button) {
    if (button == nullptr || !os::isWindowEnabled(button)) {
        return false;
    }
    os::postMessageA(button, os::bmClick, 0, 0);
    return true;
}

void bindJogPanel() {
    bindJogButtons(digitKey2);
    state.jogPanelBound = 1;
}

} // namespace

bool selectStepDirect(int key) {
    int index = -1;
    for (const DirectKey& direct : directKeys) {
        if (direct.key == key) {
            index = direct.index;
        }
    }
    if (index < 0) {
        return false;
    }
    if (state.hostContext >= kind::fineJogWindow) {
        return true;
    }
    if (runState() != 0) {
        return false;
    }
    if (!state.jogPanelBound) {
        bindJogPanel();
    }
    if (state.lastStepCode == index) {
        return true;
    }
    os::Hwnd panel = findHostWindow(HostPath::jogPanel);
    if (panel == nullptr) {
        return true;
    }
    state.stepIndex = index;
    clickIfEnabled(findStepButton(panel, index));
    // Until GetMaStep sees the host's step change, it must not pull the cursor back.
    state.stepClickPending = 1;
    return true;
}

bool stepKey(int key) {
    state.lastKeyCode = static_cast<std::uint8_t>(key);
    const unsigned arrow = key == stepUpKey ? os::vkRight : os::vkLeft;
    if (state.hostContext >= kind::fineJogWindow) {
        os::Hwnd slider = findChild(state.fineJogWindow, nullptr, "msctls_trackbar32", nullptr);
        if (slider != nullptr) {
            tapKey(slider, arrow);
            os::sleep(20);
        }
        return false;
    }
    if (runState() != 0) {
        return true;
    }
    // While our last click is pending the panel is known to be bound; no Ctrl+2 in between.
    if (!state.jogPanelBound && !state.stepClickPending) {
        bindJogPanel();
    }
    os::Hwnd panel = findHostWindow(HostPath::jogPanel);
    if (panel == nullptr) {
        return false;
    }
    int index = key == stepUpKey ? state.stepIndex + 1 : state.stepIndex - 1;
    if (index > modeIndex) {
        index = 0;
    } else if (index < 0) {
        index = modeIndex;
    }
    state.stepIndex = index;
    os::Hwnd button = findStepButton(panel, index);
    if (button == nullptr) {
        // The panel is not what we bound: bind again (Ctrl+2) at the next step key.
        state.jogPanelBound = 0;
        state.stepClickPending = 0;
        return false;
    }
    if (clickIfEnabled(button)) {
        os::sleep(20);
    }
    state.stepClickPending = 1;
    return false;
}

} // namespace ncbridge
