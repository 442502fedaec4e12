// Jog step selection and slider keys: direct step keys 26, 27, 29, step up and down 30, 31
// (the fine-jog window's slider in context 6), slider keys 32-35 of the position panel.
#pragma once

namespace ncbridge {

// Keys 26 (continuous), 27 (0.1 mm), 29 (1 mm). True when the key was handled and the call
// ends with 1; false lets the press path go on.
bool selectStepDirect(int key);

// Keys 30 (up) and 31 (down). True when the call ends at once with 1 (busy refusal).
bool stepKey(int key);

// Keys 32-35, only while hostContext is below 5.
void sliderKeys(int key);

} // namespace ncbridge
