#include "ncbridge/frame/jog_binding.h"

#include "ncbridge/frame/key_lparam.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"
#include "text/gbk_search.h"

namespace ncbridge {

namespace {

struct SignSlot {
    const char* sign;
    JogSlot slot;
};

// Tested in this order: a text with both "X-" and "X+" counts as X-.
constexpr SignSlot signSlots[] = {
    {"X-", slotXMinus}, {"X+", slotXPlus},  {"Y-", slotYMinus},
    {"Y+", slotYPlus},  {"Z-", slotZMinus}, {"Z+", slotZPlus},
};

// installhook runs this without the mutex, beside a key action that may be holding a modifier
// down through the shared keyStateBuffer: the binding keeps its keyboard state to itself.
void postCtrlDigit(unsigned digit) {
    unsigned char keys[256];
    if (!os::getKeyboardState(keys)) {
        return;
    }
    const unsigned char savedCtrl = keys[os::vkControl];
    keys[os::vkControl] |= 0x80;
    os::setKeyboardState(keys);
    os::postMessageA(state.hostMainWindow, os::wmKeyDown, digit,
                     scanCodeLParam(digit, modifiedKeyFlags));
    os::sleep(20);
    os::postMessageA(state.hostMainWindow, os::wmKeyUp, digit,
                     scanCodeLParam(digit, modifiedKeyFlags));
    keys[os::vkControl] = savedCtrl;
    os::setKeyboardState(keys);
    os::sleep(20);
}

} // namespace

void matchJogButtons(os::Hwnd container, os::Hwnd (&slots)[6]) {
    // SetPcState binds without the mutex, while a reader under it may hold a text in the shared
    // textBuffer across a send to the host: the binding reads into its own.
    text::WindowText caption;
    int matches = 0;
    for (os::Hwnd child = findChild(container, nullptr, "Button", nullptr);
         child != nullptr && matches < jogSlotCount;
         child = findChild(container, child, "Button", nullptr)) {
        if (text::readWindowText(child, caption) == 0) {
            continue;
        }
        for (const SignSlot& entry : signSlots) {
            if (text::containsText(caption, entry.sign)) {
                slots[entry.slot] = child;
                ++matches;
                break;
            }
        }
    }
}

void bindJogButtons(unsigned digit) {
    postCtrlDigit(digit);
    matchJogButtons(findHostWindow(HostPath::jogPanel), state.jogButtons);
    os::sleep(20);
}

void bindFineJogButtons() {
    os::Hwnd window = os::findWindowA(nullptr, "微调");
    if (window == nullptr) {
        return;
    }
    state.fineJogWindow = window;
    matchJogButtons(window, state.fineJogButtons);
}

} // namespace ncbridge
