// A stand-in for the program's library binding in the pendant's unit tests: each call shows in
// the event log as a note ("KeyBoardProc(256, 7)", "GetMaState", "GetMaStep"), and the test sets
// what the library would answer.
#pragma once

namespace fakehost {

// GetMaStep's answer; stepExported false: the export is missing.
extern int step;
extern bool stepExported;
// Virtual ms that GetMaState keeps the poll thread (a library that does not return).
extern unsigned stateDelayMs;
// Key code whose forwarding takes 10 s (a reader busy in the library).
extern unsigned slowKeyCode;

// The binding's flags and the stand-in's answers as they are at start-up.
void reset();

} // namespace fakehost
