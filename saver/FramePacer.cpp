/*
 * Sleeps to absolute times on the monotonic clock, each counted from the last, so the work between
 * two waits is not added to the period.
 */
#include "saver/FramePacer.h"

#include <cerrno>

namespace {

constexpr long NsPerSecond = 1'000'000'000L;

long long Ns(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * NsPerSecond + t.tv_nsec;
}

timespec At(long long ns) {
    return {static_cast<time_t>(ns / NsPerSecond), static_cast<long>(ns % NsPerSecond)};
}

}  // namespace

FramePacer::FramePacer(long periodNs) : periodNs_(periodNs) {
    clock_gettime(CLOCK_MONOTONIC, &next_);
}

void FramePacer::Wait() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long next = Ns(next_) + periodNs_;
    // With a period of 20 ms, 100 ms last and 125 now, the next frame is due at 145, not 140.
    if (next <= Ns(now)) {
        next_ = now;
        return;
    }
    next_ = At(next);
    // EINTR: a signal came, and the caller looks at it now.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_, nullptr);
}
