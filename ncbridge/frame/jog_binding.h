// Binding the host's jog buttons: the jog panel of the main window (brought forward with
// Ctrl+digit) and the separate "微调" (fine adjust) window.
#pragma once

#include "os/types.h"

namespace ncbridge {

constexpr unsigned digitKey1 = '1';
constexpr unsigned digitKey2 = '2';

// Posts Ctrl+digit to the host, then binds jogButtons from the jog panel. 60 ms of pauses.
void bindJogButtons(unsigned digit);

// Finds the "微调" window, stores it in fineJogWindow and binds fineJogButtons; no pause.
void bindFineJogButtons();

// Stores the container's "Button" children by the sign in their text into the slots (order
// Y-, Y+, X-, X+, Z-, Z+). Slots that match no child keep their handles.
void matchJogButtons(os::Hwnd container, os::Hwnd (&slots)[6]);

} // namespace ncbridge
