#include "bench/shop_hour.h"

#include "hostlink/binding.h"
#include "os/kernel.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "sim/host_tree.h"

namespace bench {

namespace {

struct Step {
    unsigned code;   // 0: no key, only the pause
    os::Dword hold;  // between press and release
    os::Dword after; // after the release
};

// About a minute of the operator's work: setting up, jogging to the part, a run with a pause, the
// coordinates set by the automation, then idle time at the machine.
const Step minute[] = {
    {27, 50, 400},  {37, 50, 300},   {37, 50, 300}, {30, 50, 400},  {48, 50, 300}, {26, 50, 500},
    {51, 600, 500}, {26, 50, 500},   {29, 50, 400}, {2, 50, 12000}, {2, 50, 3000}, {2, 50, 15000},
    {3, 50, 2000},  {9, 1600, 1500}, {8, 50, 1500}, {0, 0, 0},      {0, 0, 19900},
};

} // namespace

std::uint64_t playShopHour(Session& s, int minutes) {
    const std::uint64_t start = ossim::now();
    const os::Hwnd main = s.windows().main;
    s.startPolling();
    const std::uint64_t length = static_cast<std::uint64_t>(minutes) * 60000;
    while (ossim::now() - start < length) {
        for (const Step& step : minute) {
            if (step.code == 0 && step.after == 0) {
                // NcStudio asks before it homes; the operator confirms from the pendant.
                os::Hwnd box =
                    simhost::openMessageBox(simhost::MessageBoxKind::yesNo, "确定回零吗?");
                hostlink::SetHostState(box, 128);
                s.key(22, 50);
                os::sleep(150);
                if (os::isWindow(box) == 0) {
                    hostlink::SetHostState(main, 0);
                }
                continue;
            }
            if (step.code != 0) {
                s.key(step.code, step.hold);
            }
            os::sleep(step.after);
        }
        // The log is the tests' to read; an hour of it is not needed here.
        ossim::clearEvents();
    }
    s.stopPolling();
    return ossim::now() - start;
}

} // namespace bench
