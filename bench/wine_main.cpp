// jogbridge-bench.exe: the key and poll figures under Windows (Wine), with the real library
// against real windows on another thread, each held against its floor measured in the same run:
// the bare messages and window look-ups replayed without the library, with the same pauses.
#include "bench/figures.h"

#include "os/input.h"
#include "os/kernel.h"
#include "os/window.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::Figure;
using bench::Session;

std::string layoutName(const char* what, int layout) {
    return std::string(what) + ", layout " + std::to_string(layout);
}

void pollPasses(Session& s, int passes) {
    const bench::Replay replay(s.windows().main, bench::tracePollPass(s));
    Figure& f = bench::figure(layoutName("poll pass", s.layout()));
    f.budgetFloorRatio = 1.2;
    f.note = "GetMaState and GetMaStep through the binding; floor: " +
             std::to_string(replay.trace().sends()) + " cross-thread sends and " +
             std::to_string(replay.lookups()) + " look-ups replayed" +
             (replay.valid() ? "" : " (NOT REPLAYABLE)");
    for (int i = 0; i < passes; ++i) {
        f.us.push_back(bench::pollPass(s));
        f.floorUs.push_back(bench::replay(replay));
    }
}

// The keys of the mix pressed and released at once, beyond their pauses, against the same
// messages and pauses replayed without the library. One sample is a round of the mix, so that
// cheap and dear keys are held against their own floors. A key that makes no message at all
// (a step already selected) has nothing to replay and stays out.
void keys(Session& s, int rounds) {
    Figure& f = bench::figure(layoutName("key beyond its pauses", s.layout()));
    f.budgetFloorRatio = 1.2;
    std::vector<std::pair<unsigned, bench::Replay>> mix;
    std::string made;
    for (const bench::BenchKey& k : bench::keyMix()) {
        const bench::Trace trace = bench::traceKey(s, k.code);
        os::sleep(100);
        bench::Replay replay(s.windows().main, trace);
        if (trace.messages.empty() || !replay.valid()) {
            continue;
        }
        made += " " + std::to_string(k.code) + ":" + std::to_string(trace.messages.size()) + "/" +
                std::to_string(trace.pauses()) + "ms";
        mix.emplace_back(k.code, std::move(replay));
    }
    for (int i = 0; i < rounds; ++i) {
        double library = 0;
        double floor = 0;
        for (const auto& [code, replay] : mix) {
            const std::uint64_t slept = bench::libraryPausesNs();
            const std::uint64_t t0 = bench::wallNs();
            s.key(code, 0);
            const std::uint64_t t1 = bench::wallNs();
            library += static_cast<double>(t1 - t0 - (bench::libraryPausesNs() - slept)) / 1000.0;
            os::sleep(100);
            floor += bench::replay(replay);
            os::sleep(100);
        }
        f.us.push_back(library / static_cast<double>(mix.size()));
        f.floorUs.push_back(floor / static_cast<double>(mix.size()));
    }
    f.note = "per key of a round: press and release through the forwarding, less the real time "
             "of its pauses; key:messages/pauses" +
             made;
}

// What a key's calls cost one by one under Wine, without a budget: where the library's time
// beyond its floor goes. Each is a call the library makes per key event besides its messages.
void parts(Session& s, int rounds) {
    const os::Handle mutex = os::createMutexA(nullptr, 0, "jogbridge-bench-part");
    unsigned char keys[256] = {};
    const os::Hwnd main = s.windows().main;
    struct Part {
        const char* name;
        std::function<void()> call;
    };
    const Part all[] = {
        {"part: named mutex wait and release",
         [&] {
             os::waitForSingleObject(mutex, 500);
             os::releaseMutex(mutex);
         }},
        {"part: keyboard state get and set",
         [&] {
             os::getKeyboardState(keys);
             os::setKeyboardState(keys);
         }},
        {"part: a window look-up", [&] { os::findWindowExA(main, nullptr, "#32770", nullptr); }},
        {"part: a window text read",
         [&] {
             char text[64];
             os::getWindowTextA(main, text, sizeof text);
         }},
    };
    for (const Part& part : all) {
        Figure& f =
            bench::figure(std::string(part.name) + ", layout " + std::to_string(s.layout()));
        for (int i = 0; i < rounds; ++i) {
            const std::uint64_t t0 = bench::wallNs();
            part.call();
            f.us.push_back(static_cast<double>(bench::wallNs() - t0) / 1000.0);
        }
    }
    os::closeHandle(mutex);
}

} // namespace

int main(int argc, char** argv) {
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    for (int layout : {1, 2}) {
        Session s(layout);
        if (!s.ok()) {
            std::printf("layout %d: no session (NcStudio or ncbridge1.dll missing)\n", layout);
            return 1;
        }
        // Each session loads the library anew.
        const bool measured = bench::measureLibraryPauses();
        if (!measured) {
            std::printf("the library's pauses cannot be measured: no key figure\n");
        }
        pollPasses(s, smoke ? 3 : 400);
        if (measured) {
            keys(s, smoke ? 1 : 15);
        }
        parts(s, smoke ? 3 : 200);
    }
    return bench::printSummary("Jogbridge under Wine: the real library against real windows") ? 0
                                                                                              : 1;
}
