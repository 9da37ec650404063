// The progress line: how often it is written, what it says, and that a short
// run leaves none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/ProgressLine.h"

namespace {

using Clock = ProgressLine::Clock;
using std::chrono::milliseconds;

TEST(ProgressLine, UpdatesAtMostTenTimesASecondAndEndsWithTheTotals) {
    std::vector<std::string> written;
    const Clock::time_point start{};
    ProgressLine progress(start, [&](const std::string& text) { written.push_back(text); });
    // 1000 frames, one a millisecond.
    for (int i = 1; i <= 1000; ++i) progress.Frame(start + milliseconds(i));
    // Frames come at 1 to 1000 ms, so the writes fall at 100, 200 and so on up to 1000 ms.
    EXPECT_EQ(written.size(), 10U);
    EXPECT_EQ(written.front(), "\r100 frames, 1000 fps, 0.1 s\x1b[K");
    // End writes the totals even between two updates, then the newline as a write of its own. The
    // rate is taken over the whole run: 1000 frames in 2.0 s is 500 fps.
    progress.End(start + milliseconds(2000));
    ASSERT_EQ(written.size(), 12U);
    EXPECT_EQ(written[10], "\r1000 frames, 500 fps, 2.0 s\x1b[K");
    EXPECT_EQ(written[11], "\n");
}

TEST(ProgressLine, ShowsTheTotalOnceKnown) {
    std::vector<std::string> written;
    const Clock::time_point start{};
    ProgressLine progress(start, [&](const std::string& text) { written.push_back(text); });
    progress.KnowTotal(300);
    for (int i = 1; i <= 150; ++i) progress.Frame(start + milliseconds(i));
    ASSERT_FALSE(written.empty());
    // The total changes the wording, not the timing: the first write still waits for 100 ms.
    EXPECT_EQ(written.front(), "\r100 of 300 frames, 1000 fps, 0.1 s\x1b[K");
}

TEST(ProgressLine, SlowFramesAreEachShownOnce) {
    int writes = 0;
    const Clock::time_point start{};
    ProgressLine progress(start, [&](const std::string&) { ++writes; });
    // A gap of 250 ms spans two intervals, yet gives one write: missed updates are not made up.
    for (int i = 1; i <= 5; ++i) progress.Frame(start + milliseconds(i * 250));
    EXPECT_EQ(writes, 5);
}

TEST(ProgressLine, RunShorterThanOneIntervalWritesNothing) {
    int writes = 0;
    const Clock::time_point start{};
    ProgressLine progress(start, [&](const std::string&) { ++writes; });
    for (int i = 0; i < 50; ++i) progress.Frame(start + milliseconds(1));
    // With no line shown there is none to finish, so End leaves out the newline too.
    progress.End(start + milliseconds(99));
    EXPECT_EQ(writes, 0);
}

}  // namespace
