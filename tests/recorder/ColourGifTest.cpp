// Colour frames in the recorder's GIF, through the recorder itself with
// frames made here: one palette for the whole run, each pixel its nearest
// colour, and a second play that must show the first play's frames.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecorderProcess.h"
#include "recorder/ErrorStream.h"
#include "recorder/FrameRecorder.h"
#include "recorder/RecordedPlays.h"

namespace {

// The sum of the squared differences of red, green and blue, with the top byte ignored: 0x000000
// and 0x010203 are 1 + 4 + 9 = 14 apart. The largest sum, 3 * 255 * 255, fits an int easily.
int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// The table's colour nearest to the pixel, the first of equals.
uint32_t Nearest(const std::vector<uint32_t>& table, uint32_t pixel) {
    // An empty table throws here instead of yielding a colour.
    uint32_t best = table.at(0);
    for (const uint32_t colour : table) {
        if (Distance(colour, pixel) < Distance(best, pixel)) best = colour;
    }
    return best;
}

QImage Frame(int width, int height, const std::function<uint32_t(int x, int y)>& colour) {
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // `colour` gives 0xRRGGBB; the opaque top byte is added here.
            frame.setPixel(x, y, 0xFF000000 | colour(x, y));
        }
    }
    return frame;
}

// Six frames of far more than 256 colours, the fifth smaller than the rest.
std::vector<QImage> ManyColourFrames() {
    std::vector<QImage> frames;
    for (int i = 0; i < 6; ++i) {
        const int width = i == 4 ? 20 : 40;
        const int height = i == 4 ? 11 : 30;
        frames.push_back(Frame(width, height, [i](int x, int y) {
            // Red reaches at most 39 * 6 + 5 = 239 and green 29 * 8 = 232, so neither spills into
            // the channel above it.
            return static_cast<uint32_t>((x * 6 + i) << 16 | (y * 8) << 8 |
                                         ((x * y + 7 * i) % 256));
        }));
    }
    return frames;
}

class ColourGif : public RecorderProcess {
protected:
    // Records the frames through the recorder, the script played twice when
    // firstPlay; a second play shows `second`, or the same frames when empty.
    // Returns how many frames the first play was shown before it stopped.
    int RecordFrames(const std::vector<QImage>& frames, int scale, bool firstPlay = true,
                     const std::vector<QImage>& second = {}) {
        RecorderOptions options;
        options.gifFile = (dir / "g.gif").string();
        options.scale = scale;
        ErrorStream errors([](std::string_view) {});
        FrameRecorder recorder(options, errors);
        int firstShown = 0;
        RecordPlays(recorder, firstPlay, [&](bool firstOfTwo, const ShownFrameSink& onShown) {
            // The condition is the whole `firstOfTwo || second.empty()`: `second` is shown only in
            // a later or single play, and only when it has frames.
            for (const QImage& frame : firstOfTwo || second.empty() ? frames : second) {
                // Counted before the sink answers, so the frame at which the sink stops the play
                // is included. Without a first play the count stays 0.
                firstShown += firstOfTwo ? 1 : 0;
                if (!onShown(frame)) break;
            }
            return 0;
        });
        return firstShown;
    }
};

TEST_F(ColourGif, EveryPixelIsItsNearestColourInTheOneTableAndBlackSurroundsSmallerFrames) {
    const std::vector<QImage> frames = ManyColourFrames();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        RecordFrames(frames, scale);
        const DecodedColourGif gif = DecodeColourGif(dir / "g.gif");
        ASSERT_EQ(gif.frames.size(), frames.size());
        EXPECT_EQ(gif.table.size(), 256U);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage& frame = frames[i];
            const QImage& shown = gif.frames[i];
            ASSERT_EQ(shown.size(), frames[0].size() * scale);
            // The fifth frame, 20 x 11 in 40 x 30, starts at (10, 9) before enlarging.
            const int left = (frames[0].width() - frame.width()) / 2;
            const int top = (frames[0].height() - frame.height()) / 2;
            int mismatches = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint at(x / scale - left, y / scale - top);
                    // Outside the frame exactly 0 is expected, not the nearest colour to black, so
                    // the table has to hold true black.
                    const uint32_t expected = frame.rect().contains(at)
                                                  ? Nearest(gif.table, frame.pixel(at) & 0xFFFFFF)
                                                  : 0;
                    // Counted instead of checked one by one, so that a bad frame gives one failure
                    // and not up to 4800 at scale 2.
                    mismatches += (shown.pixel(x, y) & 0xFFFFFF) != expected ? 1 : 0;
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST_F(ColourGif, TheSameFramesGiveTheSameBytes) {
    RecordFrames(ManyColourFrames(), 1);
    const std::string once = ReadWholeFile(dir / "g.gif");
    RecordFrames(ManyColourFrames(), 1);
    EXPECT_EQ(ReadWholeFile(dir / "g.gif"), once);
    // Two empty files would be equal as well.
    EXPECT_FALSE(once.empty());
}

TEST_F(ColourGif, FramesOfFewColoursKeepThemExactly) {
    struct Case {
        const char* what;
        std::vector<uint32_t> colours;
        std::size_t tableSize;
    };
    // A GIF colour table holds a power of two entries and at least 2, so one colour makes a table
    // of 2. Four colours fill a table of 4 exactly, which leaves no spare entry for transparency.
    const Case cases[] = {
        {"one colour", {0x336699}, 2},
        {"three colours and black, each pixel changing",
         {0x000000, 0xFF0000, 0x00FF01, 0x123456},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QImage> frames;
        for (std::size_t i = 0; i < 4; ++i) {
            // One pixel keeps its colour among pixels that change and take
            // every colour: the one left as it is needs a transparent index
            // inside the table.
            frames.push_back(Frame(7, 5, [&](int x, int y) {
                // Pixel (3, 2) holds the last colour in all four frames, while with four colours a
                // pixel such as (0, 0) runs through entries 0, 1, 2 and 3.
                return x == 3 && y == 2
                           ? c.colours.back()
                           : c.colours[(static_cast<std::size_t>(x + y) + i) % c.colours.size()];
            }));
        }
        RecordFrames(frames, 1);
        const DecodedColourGif gif = DecodeColourGif(dir / "g.gif");
        EXPECT_EQ(gif.table.size(), c.tableSize);
        ASSERT_EQ(gif.frames.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(gif.frames[i], frames[i]) << i;
        }
    }
}

TEST_F(ColourGif, ASecondPlayUnlikeTheFirstFailsAndWritesNoGif) {
    const std::vector<QImage> frames = ManyColourFrames();
    std::vector<QImage> changed = frames;
    // Index 2 is frame 3 in the message, which counts from 1. The pixel was 0x141817 before: 3 * 6
    // + 2, 3 * 8 and 3 * 3 + 7 * 2.
    changed[2].setPixel(3, 3, 0xFF010203);
    const std::vector<QImage> fewer(frames.begin(), frames.end() - 1);
    struct Case {
        const char* what;
        std::vector<QImage> second;
        std::string says;
    };
    const Case cases[] = {
        {"one pixel of frame 3", changed, "showed frame 3 unlike its first"},
        {"a frame fewer", fewer, "showed 5 frames, its first play 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            RecordFrames(frames, 1, true, c.second);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // throwing, so the remaining checks still run.
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
        // Not even a partly written file may stay behind.
        EXPECT_TRUE(FilesInDir().empty());
    }
}

TEST_F(ColourGif, AGreyRunStopsItsFirstPlayAtTheFirstFrameAndKeepsItsGif) {
    std::vector<QImage> frames;
    for (int i = 0; i < 5; ++i) {
        QImage frame(6, 4, QImage::Format_Grayscale8);
        frame.fill(static_cast<uint>(40 * i));
        frames.push_back(frame);
    }
    // The sink refuses further frames after the first grey one, so the first play counts 1 of 5;
    // the GIF must still come out whole from the second play.
    EXPECT_EQ(RecordFrames(frames, 1, true), 1);
    const std::string twoPlays = ReadWholeFile(dir / "g.gif");
    // Recording in a single play must give the same bytes, so the stopped first play leaves no
    // trace in the file.
    EXPECT_EQ(RecordFrames(frames, 1, false), 0);
    EXPECT_EQ(ReadWholeFile(dir / "g.gif"), twoPlays);
    EXPECT_EQ(DecodeGif(dir / "g.gif").frames, frames);
}

TEST_F(ColourGif, AColourFrameWithoutAPaletteFails) {
    // With firstPlay false no earlier play has shown the run's colours, so there is no palette
    // when the first colour frame arrives.
    EXPECT_THROW(RecordFrames(ManyColourFrames(), 1, false), std::runtime_error);
    EXPECT_TRUE(FilesInDir().empty());
}

}  // namespace
