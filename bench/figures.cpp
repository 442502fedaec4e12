/*
 * Collects named timing figures and prints a summary of each: the median and the 10th to 90th
 * percentile spread of its samples, the median of its floor samples, the ratio to that floor, and
 * the share of a budget. The timed operations decode a key report and forward it, run one state
 * poll and one poll step, trace those calls on the main window, or replay a recording. A figure
 * returned by figure() is filled by the caller and read at printSummary.
 */
#include "bench/figures.h"

#include "hostlink/binding.h"
#include "pendant/key_event.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace bench {

namespace {

std::deque<Figure>& figures() {
    static std::deque<Figure> all;
    return all;
}

struct Spread {
    double median = 0;
    double low = 0;  // 10th percentile
    double high = 0; // 90th percentile
};

// Sorts its own copy and picks index q*(n-1), rounded down: with 11 samples the median is index 5,
// p10 index 1 and p90 index 9; a single sample gives all three. An empty vector gives zeros.
Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) {
        return s;
    }
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[static_cast<std::size_t>(q * double(v.size() - 1))]; };
    s.median = at(0.5);
    s.low = at(0.1);
    s.high = at(0.9);
    return s;
}

// Picks the unit by size: 250000 becomes "0.250 s", 1500 becomes "1.50 ms", 42 becomes "42.0 us".
std::string timeText(double us) {
    char text[32];
    if (us >= 100000) {
        std::snprintf(text, sizeof text, "%.3f s", us / 1e6);
    } else if (us >= 1000) {
        std::snprintf(text, sizeof text, "%.2f ms", us / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f us", us);
    }
    return text;
}

// A key's number where the pendant's report carries it: byte 2.
double decodeAndCall(Session& s, unsigned kind, unsigned code) {
    (void)s; // the binding holds what the forwarding needs
    unsigned char report[pendant::inputReportSize] = {};
    // Only a key-down carries the code; any other kind leaves the report all zero.
    report[2] = static_cast<unsigned char>(kind == keyDown ? code : 0);
    // Thread CPU time, taken after the report is built, so only decoding and forwarding are
    // counted.
    const std::uint64_t t0 = threadCpuNs();
    const pendant::KeyEvent e = pendant::decodeInputReport(report);
    hostlink::ForwardKeyEvent(e.kind, e.code);
    return static_cast<double>(threadCpuNs() - t0) / 1000.0;
}

} // namespace

// Linear search by name; an unknown name appends an empty figure with zero budgets. The deque
// keeps earlier references valid across push_back.
Figure& figure(const std::string& name) {
    for (Figure& f : figures()) {
        if (f.name == name) {
            return f;
        }
    }
    figures().push_back(Figure{name, {}, {}, 0, 0, {}});
    return figures().back();
}

bool printSummary(const char* title) {
    bool complete = true;
    std::printf("\n%s\n", title);
    std::printf("%-34s %12s %23s %12s %9s %8s\n", "figure", "median", "p10 - p90", "floor",
                "x floor", "budget");
    for (const Figure& f : figures()) {
        // A figure without samples is listed but makes the summary return false.
        if (f.us.empty()) {
            std::printf("%-34s no samples\n", f.name.c_str());
            complete = false;
            continue;
        }
        const Spread s = spreadOf(f.us);
        char range[64];
        std::snprintf(range, sizeof range, "%s - %s", timeText(s.low).c_str(),
                      timeText(s.high).c_str());
        std::string floorText = "-";
        std::string ratioText = "-";
        // Budget share: a set budgetUs overrides the floor-based value. With median 30 us and
        // floor 10 us the ratio is 3.00; a budgetFloorRatio of 2 gives 1.50, shown as OVER, while
        // a budgetUs of 50 would give 0.60.
        double budgetRatio = 0;
        if (!f.floorUs.empty()) {
            const Spread fl = spreadOf(f.floorUs);
            floorText = timeText(fl.median);
            const double ratio = fl.median > 0 ? s.median / fl.median : 0;
            char r[16];
            std::snprintf(r, sizeof r, "%.2f", ratio);
            ratioText = r;
            if (f.budgetFloorRatio > 0) {
                budgetRatio = ratio / f.budgetFloorRatio;
            }
        }
        if (f.budgetUs > 0) {
            budgetRatio = s.median / f.budgetUs;
        }
        char budget[16] = "-";
        if (budgetRatio > 0) {
            std::snprintf(budget, sizeof budget, "%.2f", budgetRatio);
        }
        std::printf("%-34s %12s %23s %12s %9s %8s%s\n", f.name.c_str(), timeText(s.median).c_str(),
                    range, floorText.c_str(), ratioText.c_str(), budget,
                    budgetRatio > 1.0 ? "  OVER" : "");
        if (!f.note.empty()) {
            std::printf("    %s\n", f.note.c_str());
        }
    }
    std::printf("budget: the median as a share of its budget (1.00 = all of it)\n");
    return complete;
}

const std::vector<BenchKey>& keyMix() {
    static const std::vector<BenchKey> keys = {
        {27, "0.1 mm step"},  {37, "jog X+ click"}, {30, "step up"},
        {48, "jog Y- click"}, {29, "1 mm step"},    {2, "start / pause"},
    };
    return keys;
}

double keyEvent(Session& s, unsigned kind, unsigned code) {
    return decodeAndCall(s, kind, code);
}

double pollPass(Session& s) {
    (void)s;
    int step = 0;
    // Wall time here, so waits inside the poll are counted.
    const std::uint64_t t0 = wallNs();
    hostlink::PollState();
    hostlink::PollStep(step);
    return static_cast<double>(wallNs() - t0) / 1000.0;
}

Trace tracePollPass(Session& s) {
    beginTrace(s.windows().main);
    (void)s;
    int step = 0;
    hostlink::PollState();
    hostlink::PollStep(step);
    return endTrace();
}

Trace traceKey(Session& s, unsigned code) {
    beginTrace(s.windows().main);
    hostlink::ForwardKeyEvent(keyDown, code);
    hostlink::ForwardKeyEvent(keysUp, 0);
    return endTrace();
}

double replay(const Replay& r) {
    const std::uint64_t t0 = wallNs();
    const std::uint64_t slept = r.run();
    // The time the replay reports as slept is subtracted: 5 ms in total with 4 ms of sleep gives
    // 1000 us.
    return static_cast<double>(wallNs() - t0 - slept) / 1000.0;
}

} // namespace bench
