#include "platform/VBlankClock.h"

#include <QScreen>
#include <chrono>
#include <thread>

namespace {
bool pacingEnabled = true;
constexpr double FallbackRefreshRate = 60.0;
}  // namespace

void SetVBlankPacing(bool enabled) { pacingEnabled = enabled; }
bool VBlankPacing() { return pacingEnabled; }

double PacingRefreshRate(const QScreen* screen) {
    const double rate = screen != nullptr ? screen->refreshRate() : FallbackRefreshRate;
    return (rate >= 20.0 && rate <= 500.0) ? rate : FallbackRefreshRate;
}

void WaitForVBlank(const QScreen* screen) {
    if (!pacingEnabled) return;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / PacingRefreshRate(screen)));
    // The next multiple of the period on the steady clock: one showing per
    // refresh at most, however fast the frames are computed.
    const auto now = Clock::now().time_since_epoch();
    const auto next = (now / period + 1) * period;
    std::this_thread::sleep_until(Clock::time_point(next));
}
