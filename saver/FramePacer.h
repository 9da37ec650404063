#pragma once
// Frames at a steady rate: each wait ends at the next multiple of the period
// after the last, or at once when a signal arrives meanwhile.

#include <ctime>

class FramePacer {
public:
    explicit FramePacer(long periodNs);
    // Sleeps until the next frame's time; after a frame that came late, not
    // at all, and the count starts anew instead of hurrying to catch up.
    void Wait();

private:
    long periodNs_;
    timespec next_{};
};
