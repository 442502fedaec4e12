// Axis keys and coordinate setting: keys 9 (X), 10 (Y) on release, short or long; key 11 (Z) on
// press; key 8 sets Z to the return-to-zero lift height.
#pragma once

namespace ncbridge {

constexpr unsigned longPressMs = 1500;

// Short action of 9, 10 (release under 1.5 s) and key 11 (press): selects the axis. True when
// the call ends at once with 1 (busy refusal).
bool axisKeyShort(int key);

// Long action of 9, 10 (release after 1.5 s or more): half of the displayed coordinate. True
// when the call ends at once with 1 (busy refusal).
bool axisKeyLong(int key);

// Key 8, called with hostContext below 6, the machine idle and lastKeyCode set.
void liftHeightKey();

} // namespace ncbridge
