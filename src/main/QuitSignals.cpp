#include "QuitSignals.h"

#include <csignal>

namespace vr {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

void NoteQuitSignal(int signal) {
    quitSignal = signal;
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on: the loop acts on the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int QuitSignal() {
    return quitSignal;
}

void ClearQuitSignal() {
    quitSignal = 0;
}

}  // namespace vr
