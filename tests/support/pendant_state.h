// The pendant link's and display's program-wide state as a fresh process has it: every fixture
// that runs the link or the poll thread starts from here, whatever the test before it left.
#pragma once

#include "pendant/display.h"
#include "pendant/link.h"

namespace testsupport {

inline void resetPendantState() {
    pendant::linkOk = 0;
    pendant::hostStep = 0;
    pendant::lastFrame = {};
    pendant::frameResend = 0;
    pendant::pollStop = 0;
    pendant::stopEvent = nullptr;
    pendant::pollThread = nullptr;
    pendant::pollThreadId = 0;
}

} // namespace testsupport
