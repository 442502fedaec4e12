// jogbridge-bench: the bridge's own cost on the simulation, with Google Benchmark. Each figure
// runs against NcStudio of both layouts; the summary at the end holds each one against its
// budget.
#include "bench/figures.h"
#include "bench/program_sim.h"
#include "bench/shop_hour.h"

#include "hostlink/binding.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "sim/host_tree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using bench::Figure;
using bench::Session;

std::string layoutName(const char* what, int layout) {
    return std::string(what) + ", layout " + std::to_string(layout);
}

void setTime(benchmark::State& state, double us) {
    state.SetIterationTime(us / 1e6);
}

// One iteration: a key of the mix pressed and released, two key events.
void keyEvents(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    Session s(layout);
    if (!s.ok()) {
        state.SkipWithError("no session");
        return;
    }
    Figure& f = bench::figure(layoutName("key event", layout));
    f.budgetUs = 50;
    f.note = "CPU time of one key event: report decoded, forwarded, dispatched, posted; press or "
             "release of a key of the mix";
    std::size_t next = 0;
    for (auto _ : state) {
        const bench::BenchKey& k = bench::keyMix()[next++ % bench::keyMix().size()];
        const double press = bench::keyEvent(s, bench::keyDown, k.code);
        const double release = bench::keyEvent(s, bench::keysUp, 0);
        f.us.push_back(press);
        f.us.push_back(release);
        setTime(state, press + release);
        // NcStudio handles what the key posted before the next one comes.
        os::sleep(100);
    }
}

void pollPasses(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    Session s(layout);
    if (!s.ok()) {
        state.SkipWithError("no session");
        return;
    }
    const bench::Replay replay(s.windows().main, bench::tracePollPass(s));
    if (!replay.valid()) {
        state.SkipWithError("the poll pass cannot be replayed");
        return;
    }
    Figure& f = bench::figure(layoutName("poll pass", layout));
    f.budgetFloorRatio = 1.2;
    f.note = "GetMaState and GetMaStep through the binding; floor: " +
             std::to_string(replay.trace().sends()) + " sends, " +
             std::to_string(replay.trace().textReads()) + " text reads and " +
             std::to_string(replay.lookups()) + " look-ups replayed";
    for (auto _ : state) {
        const double us = bench::pollPass(s);
        f.us.push_back(us);
        f.floorUs.push_back(bench::replay(replay));
        setTime(state, us);
    }
    state.counters["sends"] = replay.trace().sends();
}

// Stamps the real time at which NcStudio's jog button gets its button-up.
struct ButtonUpWatch {
    static inline os::WndProc original = nullptr;
    static inline std::uint64_t at = 0;
    static os::LResult OS_WINAPI proc(os::Hwnd w, unsigned m, os::WParam wp, os::LParam lp) {
        if (m == os::wmLButtonUp) {
            at = bench::wallNs();
        }
        return os::callWindowProcA(original, w, m, wp, lp);
    }
};

// A jog held in continuous mode, then the key-up report: from it to the button-up message in
// NcStudio's jog button.
// Holds Z+ for 600 ms and lets it go, once per iteration, timing from the release until the
// button handles its WM_LBUTTONUP. `release` returns once the key-up has had its chance to arrive.
template <typename Press, typename Release>
void timeButtonUps(benchmark::State& state, Figure& f, os::Hwnd button, Press press,
                   Release release) {
    ButtonUpWatch::original = os::setWindowProc(button, &ButtonUpWatch::proc);
    for (auto _ : state) {
        press();
        os::sleep(600);
        ButtonUpWatch::at = 0;
        const std::uint64_t t0 = bench::wallNs();
        release();
        if (ButtonUpWatch::at == 0) {
            state.SkipWithError("the key-up let no jog button up");
            break;
        }
        const double us = static_cast<double>(ButtonUpWatch::at - t0) / 1000.0;
        f.us.push_back(us);
        setTime(state, us);
        os::sleep(200);
    }
    os::setWindowProc(button, ButtonUpWatch::original);
}

void heldJogRelease(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    Session s(layout);
    if (!s.ok()) {
        state.SkipWithError("no session");
        return;
    }
    Figure& f = bench::figure(layoutName("held jog: key-up to button-up", layout));
    f.budgetUs = 50;
    f.note = "from the key-up report to NcStudio's Z+ button handling WM_LBUTTONUP";
    s.key(26, 50); // continuous jog mode, as the next poll reads it
    os::sleep(200);
    int step = 0;
    if (!hostlink::PollStep(step) || step != 7) {
        state.SkipWithError("NcStudio is not in continuous jog mode");
        return;
    }
    timeButtonUps(
        state, f, s.windows().jog[simhost::zPlus], [&] { bench::keyEvent(s, bench::keyDown, 51); },
        [&] { bench::keyEvent(s, bench::keysUp, 0); });
}

// The whole program: from the pendant's key-up report to NcStudio's jog button handling its
// button-up, through the reader thread, the forwarding and the library.
void programHeldJog(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    bench::ProgramSession p(layout);
    if (!p.ok()) {
        state.SkipWithError("the program did not bind NcStudio");
        return;
    }
    Figure& f = bench::figure(layoutName("program: held jog report to button-up", layout));
    // Within one report interval of the pendant.
    f.budgetUs = 1000;
    f.note = "Jogbridge's reader thread, forwarding and library, from the key-up input report";
    p.key(26, 50); // continuous jog mode, read by the program's poll
    os::sleep(300);
    timeButtonUps(
        state, f, p.windows().jog[simhost::zPlus], [&] { p.press(51); },
        [&] {
            p.release();
            os::sleep(100);
        });
}

int shopMinutes = 60;

void programShopHour(benchmark::State& state) {
    Figure& f = bench::figure("program: shop hour, layout 1");
    f.budgetUs = shopMinutes * 60e3;
    for (auto _ : state) {
        bench::ProgramSession p(1);
        if (!p.ok()) {
            state.SkipWithError("the program did not bind NcStudio");
            return;
        }
        const std::uint64_t t0 = bench::wallNs();
        const std::uint64_t virtualMs = p.playShopHour(shopMinutes);
        const double us = static_cast<double>(bench::wallNs() - t0) / 1000.0;
        f.us.push_back(us);
        setTime(state, us);
        char note[160];
        std::snprintf(note, sizeof note,
                      "%.0f s of virtual time, the whole program: pendant reports, status "
                      "checks every 200 ms, polls every 80 ms; %.0f x real time",
                      static_cast<double>(virtualMs) / 1000.0,
                      static_cast<double>(virtualMs) * 1000.0 / us);
        f.note = note;
    }
}

void shopHour(benchmark::State& state) {
    Figure& f = bench::figure("shop hour, layout 1");
    // 1000 times faster than real time.
    f.budgetUs = shopMinutes * 60e3;
    for (auto _ : state) {
        Session s(1);
        if (!s.ok()) {
            state.SkipWithError("no session");
            return;
        }
        const std::uint64_t t0 = bench::wallNs();
        const std::uint64_t virtualMs = bench::playShopHour(s, shopMinutes);
        const double us = static_cast<double>(bench::wallNs() - t0) / 1000.0;
        f.us.push_back(us);
        setTime(state, us);
        state.counters["x_real_time"] = static_cast<double>(virtualMs) * 1000.0 / us;
        char note[128];
        std::snprintf(note, sizeof note,
                      "%.0f s of virtual time: keys, jogs, runs, a Yes/No box, coordinates, "
                      "polls every 80 ms; %.0f x real time",
                      static_cast<double>(virtualMs) / 1000.0,
                      static_cast<double>(virtualMs) * 1000.0 / us);
        f.note = note;
    }
}

} // namespace

int main(int argc, char** argv) {
    // --smoke: a few iterations of each, to show that everything runs (the test suite's check).
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--smoke") {
            smoke = true;
            argv[i] = argv[--argc];
            --i;
        }
    }
    const int reps = smoke ? 1 : 3;
    auto scaled = [&](int n) { return smoke ? 2 : n; };
    auto add = [&](const char* name, void (*fn)(benchmark::State&), int iterations) {
        return benchmark::RegisterBenchmark(name, fn)
            ->Iterations(iterations)
            ->Repetitions(reps)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    };
    for (int layout : {1, 2}) {
        add("keyEvents", keyEvents, scaled(300))->Arg(layout);
        add("pollPasses", pollPasses, scaled(2000))->Arg(layout);
        add("heldJogRelease", heldJogRelease, scaled(100))->Arg(layout);
        add("programHeldJog", programHeldJog, scaled(100))->Arg(layout);
    }
    shopMinutes = smoke ? 1 : 60;
    add("shopHour", shopHour, 1)->Unit(benchmark::kMillisecond);
    add("programShopHour", programShopHour, 1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::printSummary("Jogbridge on the simulation") ? 0 : 1;
}
