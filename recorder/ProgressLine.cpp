/*
 * Counts frames and rewrites a single terminal line in place, at most once per Interval until End
 * draws the closing figures.
 */
#include "recorder/ProgressLine.h"

#include <cstdio>

ProgressLine::ProgressLine(Clock::time_point start, Write write)
    : start_(start), shown_(start), write_(std::move(write)) {}

void ProgressLine::Frame(Clock::time_point now) {
    ++frames_;
    // shown_ starts equal to start_, so the first draw also waits a full Interval.
    if (now - shown_ >= Interval) {
        Show(now);
    }
}

void ProgressLine::End(Clock::time_point now) {
    if (!anyShown_) {
        return;
    }
    Show(now);
    write_("\n");
}

void ProgressLine::Show(Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // With no time elapsed the rate is 0 rather than a division by zero; 50 frames in 2 s give 25.
    const double perSecond = seconds > 0 ? static_cast<double>(frames_) / seconds : 0;
    char total[32] = "";
    if (total_ > 0) {
        std::snprintf(total, sizeof total, " of %lld", static_cast<long long>(total_));
    }
    char line[160];
    // Back to the line's start, and the rest of an earlier, longer line erased.
    std::snprintf(line, sizeof line, "\r%lld%s frames, %.0f fps, %.1f s\x1b[K",
                  static_cast<long long>(frames_), total, perSecond, seconds);
    write_(line);
    shown_ = now;
    anyShown_ = true;
}
