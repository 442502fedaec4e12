// A continuous jog holds one of the host's jog buttons down until something lets it go: the key's
// release or another key (the actions), the quiet polls of GetMaState, or the unload. All of them
// let it go the same way.
#pragma once

#include "ncbridge/frame/library_state.h"

namespace ncbridge {

struct JogAxis {
    int minusKey;
    int plusKey;
    JogSlot minusSlot;
    JogSlot plusSlot;
    bool isZ;
};

// The pendant's axis jog keys: 38 X-, 37 X+, 48 Y-, 47 Y+, 50 Z-, 51 Z+.
inline constexpr JogAxis jogAxisKeys[] = {
    {38, 37, slotXMinus, slotXPlus, false},
    {48, 47, slotYMinus, slotYPlus, false},
    {50, 51, slotZMinus, slotZPlus, true},
};

// The axis of a jog key, or null.
const JogAxis* axisOfKey(int key);

// Lets Ctrl up in the host when the latch holds it or a posted Ctrl down is still owed its key-up.
void releaseJogCtrl();

// Lets the axis's buttons up, plus then minus, then 20 ms, then Ctrl; clears heldJogKey.
void letJogGo(const JogAxis& axis);

// Lets the held jog's buttons up, then Ctrl; clears heldJogKey.
void releaseHeldJog();

} // namespace ncbridge
