// The figures: each one sample at a time, so that Google Benchmark (on the simulation) or a plain
// loop (under Wine) can drive them, and each figure's samples, floor and budget for the summary.
#pragma once

#include "bench/floor.h"
#include "bench/session.h"

#include <string>
#include <vector>

namespace bench {

struct Figure {
    std::string name;
    std::vector<double> us;      // the figure's samples, in microseconds
    std::vector<double> floorUs; // the floor's samples, when the figure is held against one
    double budgetUs = 0;         // an absolute budget, or
    double budgetFloorRatio = 0; // a budget as a ratio to the floor
    std::string note;            // what one sample is
};

// Every figure of this run, in the order first measured.
Figure& figure(const std::string& name);
// Prints each figure with its spread, its floor and its budget ratio (a miss is marked, not an
// error: figures taken on a busy machine are noisy); false when a figure got no samples.
bool printSummary(const char* title);

// The keys of the key figures: key number and what it does in NcStudio. Each leaves NcStudio as
// it found it after a full round, so rounds repeat.
struct BenchKey {
    unsigned code;
    const char* what;
};
const std::vector<BenchKey>& keyMix();

// One key event (the pendant's report decoded, forwarded to KeyBoardProc): the calling thread's
// CPU time in microseconds, so neither the library's pauses nor NcStudio's handling count.
double keyEvent(Session& s, unsigned kind, unsigned code);

// One poll pass (GetMaState, GetMaStep through the binding), in microseconds.
double pollPass(Session& s);

// Traces what a poll pass, or a key's press and release, sends and posts to NcStudio.
Trace tracePollPass(Session& s);
Trace traceKey(Session& s, unsigned code);

// A replay's run, in microseconds, less the real time its pauses took.
double replay(const Replay& r);

} // namespace bench
