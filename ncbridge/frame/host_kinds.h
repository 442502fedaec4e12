// The kinds of NcStudio window the program reports with SetPcState, which are also the values of
// hostContext (the context the library works in) and dialogKind (the last kind recorded).
#pragma once

namespace ncbridge::kind {

// Contexts, set by the reports of the same number or by the run keys.
constexpr int mainView = 0;
constexpr int lineRun = 1; // a run from a line the pendant started (key 12)
constexpr int toolRun = 2; // a tool run the pendant started (key 4), which report 2 keeps alive
constexpr int homingDialog = 5;
constexpr int fineJogWindow = 6;

// Reports of dialogs over the context.
constexpr int toolLengthDialog = 2; // answers like an OK/Cancel box, keeps the context below it
constexpr int parameterWindow = 32; // suspends the context, recorded as a Yes/No box
constexpr int okCancelBox = 64;     // suspends the context
constexpr int yesNoBox = 128;       // suspends the context

} // namespace ncbridge::kind
