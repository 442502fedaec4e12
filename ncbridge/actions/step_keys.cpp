// The step and slider actions are not built yet: these slots of the press path do nothing until
// they are.
#include "ncbridge/actions/step_keys.h"

namespace ncbridge {

bool selectStepDirect(int /*key*/) {
    return false;
}

bool stepKey(int /*key*/) {
    return false;
}

void sliderKeys(int /*key*/) {}

} // namespace ncbridge
