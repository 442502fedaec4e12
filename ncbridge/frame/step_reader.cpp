// GetMaStep: captures the host's position displays, reads its jog step or mode as a step code,
// and keeps the library's step cursor and jog-panel binding in line with it.
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/host_guard.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/jog_binding.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/messages.h"
#include "os/window.h"
#include "text/gbk_search.h"

#include <cstring>

using namespace ncbridge;

namespace {

constexpr int continuousCode = 7;
constexpr int otherStepCode = 8;

struct StepText {
    const char* text;
    int code;
};

// Tested in this order, so that "0.05" is not taken for 5 nor "10" for 1.
constexpr StepText panelSteps[] = {{"0.01", 0}, {"0.05", 1}, {"0.1", 2}, {"0.5", 3},
                                   {"10", 6},   {"5", 5},    {"1", 4}};
constexpr StepText fineJogSteps[] = {{"0.01mm", 0},  {"0.05mm", 1}, {"0.10mm", 2}, {"0.50mm", 3},
                                     {"10.00mm", 6}, {"5.00mm", 5}, {"1.00mm", 4}};

template <std::size_t N> int stepCodeOf(const StepText (&steps)[N], int none) {
    for (const StepText& step : steps) {
        if (text::containsText(textBuffer, step.text)) {
            return step.code;
        }
    }
    return none;
}

// The X, Y and Z displays follow the three position buttons and the slider "Slider1": Static
// texts in layout 1, Edit fields in the later layout. Only texts with a "." count.
void capturePositions() {
    os::Hwnd panel = findHostWindow(HostPath::positionPanel);
    if (panel == nullptr) {
        return;
    }
    os::Hwnd anchor = nullptr;
    for (int i = 0; i < 3; ++i) {
        anchor = findChild(panel, anchor, "Button", nullptr);
    }
    os::Hwnd after = findChild(panel, anchor, "msctls_trackbar32", "Slider1");
    const bool statics = state.hostLayout == 1;
    const int searches = statics ? 20 : 5;
    int filled = 0;
    for (int i = 0; i < searches && filled < 3; ++i) {
        after = findChild(panel, after, statics ? "Static" : "Edit", nullptr);
        if (after == nullptr) {
            break;
        }
        const int length = statics ? text::readWindowText(after, textBuffer)
                                   : text::readWindowTextByMessage(after, textBuffer);
        if (length == 0 || std::strchr(textBuffer, '.') == nullptr) {
            continue;
        }
        std::memcpy(positionTexts[filled++], textBuffer, sizeof textBuffer);
    }
}

int fineJogStep() {
    for (os::Hwnd child = findChild(state.fineJogWindow, nullptr, "Static", nullptr);
         child != nullptr; child = findChild(state.fineJogWindow, child, "Static", nullptr)) {
        if (text::readWindowText(child, textBuffer) != 0 && text::containsText(textBuffer, "mm")) {
            return stepCodeOf(fineJogSteps, 0);
        }
    }
    return 0;
}

// The checked step button of the jog panel; a checked mode button ("连续", "点动", "手轮(&H)")
// gives 7 unless a checked step button follows.
int jogPanelStep() {
    int code = 0;
    os::Hwnd panel = findHostWindow(HostPath::jogPanel);
    for (os::Hwnd child = findChild(panel, nullptr, "Button", nullptr); child != nullptr;
         child = findChild(panel, child, "Button", nullptr)) {
        if (text::readWindowText(child, textBuffer) == 0 ||
            os::sendMessageA(child, os::bmGetCheck, 0, 0) != os::bstChecked) {
            continue;
        }
        if (text::containsText(textBuffer, "连续") || text::containsText(textBuffer, "点动") ||
            std::strcmp(textBuffer, "手轮(&H)") == 0) {
            code = continuousCode;
        } else if (text::containsText(textBuffer, "mm")) {
            return stepCodeOf(panelSteps, otherStepCode);
        }
    }
    return code;
}

void alignStepCursor(int code) {
    if (code != state.lastStepCode) {
        // The host's step changed: by our own click (cursor already set) or by hand.
        if (!state.stepClickPending) {
            state.stepIndex = code <= 7 ? code : 0;
        }
        state.stepClickPending = 0;
        state.lastStepCode = code;
        if (!state.jogPanelBound) {
            bindJogButtons(digitKey2);
        }
        state.jogPanelBound = 1;
    } else if (state.stepClickPending && state.stepIndex != state.lastStepCode) {
        // Our click has not taken: the cursor goes back to what the host shows.
        state.jogPanelBound = 0;
        state.stepIndex = state.lastStepCode <= 7 ? state.lastStepCode : 0;
    }
}

} // namespace

int OS_WINAPI GetMaStep(void) {
    if (state.hostMainWindow == nullptr) {
        return state.lastStepCode;
    }
    HostGuard guard;
    if (guard.timedOut()) {
        return state.lastStepCode;
    }
    capturePositions();
    int result = 0;
    if (state.hostContext == kind::fineJogWindow) {
        if (state.fineJogWindow != nullptr) {
            result = fineJogStep();
        }
    } else {
        result = jogPanelStep();
        alignStepCursor(result);
    }
    return result | (state.ctrlJogLatch << 4);
}
