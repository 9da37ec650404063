#include "saver/SaverSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t ending = 0;

void Note(int /*signal*/) {
    ending = 1;
}

}  // namespace

void CatchEndingSignals() {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the frame's sleep returns at once
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool EndingSignalArrived() {
    return ending != 0;
}
