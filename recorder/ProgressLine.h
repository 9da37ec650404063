#pragma once
// The line on a terminal that tells how a long recording goes: frames
// recorded (of how many, once known), frames per second, time taken; no Qt, and time is given, so
// it can be tested without waiting.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    using Write = std::function<void(const std::string& text)>;

    // At most one update per interval; nothing before the first interval has passed.
    static constexpr std::chrono::milliseconds Interval{100};

    ProgressLine(Clock::time_point start, Write write);

    // The run's frames, when a first play has counted them.
    void KnowTotal(int64_t frames) { total_ = frames; }
    // One more frame recorded at `now`.
    void Frame(Clock::time_point now);
    // The final figures and a new line, when anything was shown.
    void End(Clock::time_point now);

private:
    void Show(Clock::time_point now);

    Clock::time_point start_;
    Clock::time_point shown_;
    Write write_;
    int64_t frames_ = 0;
    int64_t total_ = 0;  // 0: not known
    bool anyShown_ = false;
};
