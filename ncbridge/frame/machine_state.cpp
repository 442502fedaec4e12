// GetMaState: lets a quiet continuous jog go and reads the host's mode and run state from the
// two status texts into pendantStatus.
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/held_jog.h"
#include "ncbridge/frame/host_guard.h"
#include "ncbridge/frame/host_kinds.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "text/gbk_search.h"

using namespace ncbridge;

namespace {

// More than seven polls without a jog key press: the pendant's key-up was lost or late.
constexpr int quietPollsForRelease = 8;

struct Word {
    const char* text;
    int value;
};

// Mode values, shifted into bits 2-3 of pendantStatus.
constexpr Word modeWords[] = {{"点动", 1}, {"自动", 3}, {"步进", 2}};
// Run values for bits 0-1; both of the last two words give 2.
constexpr Word runWords[] = {{"空闲", 0}, {"运行", 1}, {"暂停", 2}, {"紧停", 2}};

// Value of the first table word found in textBuffer, which must already hold the read text; none
// when nothing matches.
template <std::size_t N> int matchWord(const Word (&words)[N], int none) {
    for (const Word& word : words) {
        if (text::containsText(textBuffer, word.text)) {
            return word.value;
        }
    }
    return none;
}

void releaseQuietJog() {
    if (state.heldJogKey == 0) {
        return;
    }
    // Each poll while a key is held counts; with a count of 7 this poll makes 8, lets the buttons
    // and Ctrl go and restarts the count.
    if (++state.jogIdlePolls >= quietPollsForRelease) {
        state.jogIdlePolls = 0;
        releaseHeldJog();
    }
}

void readStatusTexts() {
    os::Hwnd dialog = findHostWindow(HostPath::statusDialog);
    if (dialog == nullptr) {
        return;
    }
    int mode = 0;
    os::Hwnd modeText = findChild(dialog, nullptr, "Static", nullptr);
    if (modeText != nullptr) {
        if (text::readWindowText(modeText, textBuffer) != 0) {
            mode = matchWord(modeWords, 0);
        }
        int run = runState();
        os::Hwnd runText = findChild(dialog, modeText, "Static", nullptr);
        if (runText != nullptr && text::readWindowText(runText, textBuffer) != 0) {
            run = matchWord(runWords, run);
        }
        // Replaces the whole word, clearing old mode and flag bits; with no mode text the old word
        // stays and the bits below are only added.
        state.pendantStatus = run;
    }
    // Example: run 1, mode 3 and mapping on give 1 | 12 | 0x10 = 0x1D.
    state.pendantStatus |= mode << 2;
    if (state.mappingEnabled != 0) {
        state.pendantStatus |= 0x10;
    }
    // Tool-length dialogs reach 0x40, since SetPcState records them as OK/Cancel boxes.
    if (state.dialogKind == kind::yesNoBox || state.hostContext == kind::fineJogWindow ||
        state.hostContext == kind::homingDialog) {
        state.pendantStatus |= 0x80;
    } else if (state.dialogKind == kind::okCancelBox) {
        state.pendantStatus |= 0x40;
    }
}

} // namespace

int OS_WINAPI GetMaState(void) {
    if (state.hostMainWindow == nullptr) {
        return state.pendantStatus;
    }
    HostGuard guard;
    if (guard.timedOut()) {
        return state.pendantStatus;
    }
    releaseQuietJog();
    readStatusTexts();
    return state.pendantStatus;
}
