#pragma once

// SIGTERM and SIGINT ask the game to quit instead of ending the process: the
// handler only notes the signal, and the frame loop ends the run through the
// same pause (and so the same saves) as a phone sending the app away.

namespace vr {

// Installs the handlers for the whole process; safe to call more than once.
void InstallQuitSignals();

// The signal that asked to quit, 0 while none has.
int QuitSignal();

// Forgets a noted signal (tests that raise one at themselves).
void ClearQuitSignal();

}  // namespace vr
