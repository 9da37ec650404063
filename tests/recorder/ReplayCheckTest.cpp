// The check that a script's second play shows the frames of its first, on
// which the colour GIF's palette was chosen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/ReplayCheck.h"

namespace {

// Feeds ReplayCheck two lists of frame keys, the first through Remember and the second through
// Matches, then closes with EndsAlike and compares the verdict and the failure text. The keys made
// here vary only in CRC and width, so a case can differ in content or in size.
ShownFrameKey Frame(uint32_t crc, int width = 4) {
    return {width, 3, 1, crc};
}

TEST(GifReplayCheck, FindsTheFirstFrameThatDiffers) {
    const std::vector<ShownFrameKey> first = {Frame(1), Frame(2), Frame(3)};
    struct Case {
        const char* what;
        std::vector<ShownFrameKey> second;
        bool alike;
        std::string says;  // part of the failure
    };
    const Case cases[] = {
        {"the same frames", {Frame(1), Frame(2), Frame(3)}, true, ""},
        {"another CRC", {Frame(1), Frame(7), Frame(3)}, false, "showed frame 2 unlike"},
        {"another size", {Frame(1), Frame(2), Frame(3, 5)}, false, "showed frame 3 unlike"},
        {"one more frame",
         {Frame(1), Frame(2), Frame(3), Frame(4)},
         false,
         "more frames than its first (3)"},
        {"one frame fewer", {Frame(1), Frame(2)}, false, "showed 2 frames, its first play 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayCheck check;
        for (const ShownFrameKey& frame : first) {
            check.Remember(frame);
        }
        bool alike = true;
        for (const ShownFrameKey& frame : c.second) {
            // The && stops calling Matches after the first difference, and EndsAlike is then
            // skipped too, so Failure is read as that difference left it. A play one frame short
            // matches throughout and is caught only by EndsAlike.
            alike = alike && check.Matches(frame);
        }
        alike = alike && check.EndsAlike();
        EXPECT_EQ(alike, c.alike);
        // An empty text is found in any string, so for equal plays the next check is the one that
        // counts.
        EXPECT_NE(check.Failure().find(c.says), std::string::npos) << check.Failure();
        EXPECT_EQ(check.Failure().empty(), c.alike);
    }
}

}  // namespace
