// The library's one state record and its module data. Every export and operation reads and
// writes these fields directly; nothing is allocated. One instance per loading process.
#pragma once

#include "os/types.h"
#include "text/window_text.h"

#include <cstdint>

namespace ncbridge {

// Slots of jogButtons and fineJogButtons.
enum JogSlot : int { slotYMinus, slotYPlus, slotXMinus, slotXPlus, slotZMinus, slotZPlus };
constexpr int jogSlotCount = 6;

constexpr int stepCaptionCount = 10;
constexpr int versionSlotCount = 6;

// Captions of the jog panel's step and mode radio buttons, matched exactly; index 8 is the other
// caption some host versions give the index-7 button, index 9 ends the table.
inline constexpr const char* loadStepButtonCaptions[stepCaptionCount] = {
    "0.01mm", "0.05mm", "0.1 mm",   "0.5 mm",   "1   mm",
    "5   mm", "10  mm", "连续(&J)", "点动(&J)", nullptr,
};

// The host's WM_COMMAND ids of host version 0 (resume is slot 2, stop 4, pause 5).
inline constexpr std::int32_t version0CommandIds[versionSlotCount] = {32814, 32822, 32826,
                                                                      32820, 32829, 32821};

struct LibraryState {
    const char* stepButtonCaptions[stepCaptionCount] = {
        loadStepButtonCaptions[0], loadStepButtonCaptions[1], loadStepButtonCaptions[2],
        loadStepButtonCaptions[3], loadStepButtonCaptions[4], loadStepButtonCaptions[5],
        loadStepButtonCaptions[6], loadStepButtonCaptions[7], loadStepButtonCaptions[8],
        loadStepButtonCaptions[9]};
    unsigned char keyStateBuffer[256] = {};
    std::int32_t versionCommandIds[versionSlotCount] = {
        version0CommandIds[0], version0CommandIds[1], version0CommandIds[2],
        version0CommandIds[3], version0CommandIds[4], version0CommandIds[5]};
    std::int32_t hostVersion = 0;
    std::int32_t stepIndex = 0;
    std::int32_t mappingEnabled = 0;
    std::int32_t editEnabled = 0;
    std::uint8_t jogPanelBound = 0;
    std::uint8_t ctrlJogLatch = 0;
    std::uint32_t lastKeyTick = 0;
    os::Hwnd fineJogWindow = nullptr;
    os::Hwnd homingWindow = nullptr;
    os::Hwnd activeDialog = nullptr;
    std::int32_t paramValueCached = 0;
    double paramValue = 0.0;
    os::Hwnd hostMainWindow = nullptr;
    std::uint8_t lastKeyCode = 0;
    std::uint8_t pressedKeyCode = 0;
    std::int32_t hostLayout = 1;
    double offsetDialogVariant = 0.0;
    std::int32_t lastStepCode = 15;
    std::int32_t dialogKind = 0;
    std::int32_t heldJogKey = 0;
    std::int32_t jogIdlePolls = 0;
    os::Hwnd jogButtons[jogSlotCount] = {};
    os::Hwnd fineJogButtons[jogSlotCount] = {};
    std::int32_t hostContext = 0;
    std::int32_t savedHostContext = 0;
    std::int32_t pendantStatus = 1;
    std::int32_t ctrlDownPosted = 0;
    std::int32_t stepClickPending = 0;
    std::int32_t contextHoldCount = 0;
    std::int32_t lastJogDirection = 0;
    double offsetFieldValues[3] = {0.0, 0.0, 0.0};
    os::Handle libraryMutex = nullptr;
};

extern LibraryState state;

// Scratch buffer for every window text read from the host.
extern text::WindowText textBuffer;
// The host's X, Y and Z position displays as GetMaStep last captured them.
extern text::WindowText positionTexts[3];

// Bits 0-1 of pendantStatus: 0 idle, 1 running, 2 paused or emergency stop.
inline int runState() {
    return state.pendantStatus & 3;
}
inline void setRunState(int run) {
    state.pendantStatus = (state.pendantStatus & ~3) | (run & 3);
}

} // namespace ncbridge
