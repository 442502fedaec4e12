// The axis and coordinate-setting actions are not built yet: these slots of the press and
// release paths do nothing until they are.
#include "ncbridge/actions/axis_keys.h"

namespace ncbridge {

bool axisKeyShort(int /*key*/) {
    return false;
}

bool axisKeyLong(int /*key*/) {
    return false;
}

void liftHeightKey() {}

} // namespace ncbridge
