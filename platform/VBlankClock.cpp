#include "platform/VBlankClock.h"

#include <QScreen>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace {
bool pacingEnabled = true;
constexpr double FallbackRefreshRate = 60.0;
}  // namespace

void SetVBlankPacing(bool enabled) {
    pacingEnabled = enabled;
}
bool VBlankPacing() {
    return pacingEnabled;
}

double PacingRefreshRate(const QScreen* screen) {
    const double rate = screen != nullptr ? screen->refreshRate() : FallbackRefreshRate;
    return (rate >= 20.0 && rate <= 500.0) ? rate : FallbackRefreshRate;
}

void WaitForVBlank(const QScreen* screen) {
    if (!pacingEnabled) {
        return;
    }
    constexpr int64_t NanosecondsPerSecond = 1000000000;
    const auto period = static_cast<int64_t>(
        std::llround(static_cast<double>(NanosecondsPerSecond) / PacingRefreshRate(screen)));
    // The next multiple of the period on the monotonic clock: one showing per
    // refresh at most, however fast the frames are computed. One sleep to an
    // absolute deadline, which no late wake-up can push on.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nanoseconds = int64_t{now.tv_sec} * NanosecondsPerSecond + now.tv_nsec;
    const int64_t next = (nanoseconds / period + 1) * period;
    const timespec deadline{static_cast<time_t>(next / NanosecondsPerSecond),
                            static_cast<long>(next % NanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
