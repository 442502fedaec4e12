// The return-to-zero lift height of layout 2, read from the host's parameter window: opened with
// the menu keys Alt+O, R, hidden, and its list view read across the process boundary.
#pragma once

namespace ncbridge {

// Sets paramValue and paramValueCached from row 19 (else row 18), column 2 of the parameter
// list. Leaves both as they were when the window, the process or its memory cannot be had; the
// parameter window is closed again whenever it opened.
void readParameterLiftHeight();

} // namespace ncbridge
