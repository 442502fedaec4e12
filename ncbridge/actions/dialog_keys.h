// Confirm key 22 and cancel key 23: answer whichever host dialog is the context.
#pragma once

namespace ncbridge {

void confirmKey();
void cancelKey();

} // namespace ncbridge
