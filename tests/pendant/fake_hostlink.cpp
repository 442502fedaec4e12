// The library binding as the pendant code calls it, standing in for the program's own.
#include "tests/pendant/fake_hostlink.h"

#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "pendant/display.h"

#include <string>

namespace hostlink {

// These are atomics because the pendant's reader and poll threads read them while the tests write
// them.
std::atomic<int> pendantEnabled{1};
std::atomic<int> displayStateBits{0};
std::atomic<int> mappingActive{0};

// When the pendant is disabled this returns 0 and adds no note. Otherwise it notes the call,
// blocks 10 virtual s on slowKeyCode, and sets frameResend so the next poll resends the display
// frame.
int ForwardKeyEvent(unsigned kind, unsigned code) {
    if (pendantEnabled == 0) {
        return 0;
    }
    ossim::note("KeyBoardProc(" + std::to_string(kind) + ", " + std::to_string(code) + ")");
    if (code == fakehost::slowKeyCode) {
        os::sleep(10000);
    }
    pendant::frameResend = 1;
    return 1;
}

void PollState() {
    ossim::note("GetMaState");
    if (fakehost::stateDelayMs != 0) {
        os::sleep(fakehost::stateDelayMs);
    }
}

// Returning false leaves `step` unchanged.
bool PollStep(int& step) {
    ossim::note("GetMaStep");
    if (!fakehost::stepExported) {
        return false;
    }
    step = fakehost::step;
    return true;
}

} // namespace hostlink

namespace fakehost {

int step = 0;
bool stepExported = true;
unsigned stateDelayMs = 0;
unsigned slowKeyCode = 0x63;

// slowKeyCode is not restored here, so a value set by a test stays in place.
void reset() {
    hostlink::pendantEnabled = 1;
    hostlink::displayStateBits = 0;
    hostlink::mappingActive = 0;
    step = 0;
    stepExported = true;
    stateDelayMs = 0;
}

} // namespace fakehost
