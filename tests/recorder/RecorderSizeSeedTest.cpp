// --size and --seed: the effects played on a picture of the asked size, the
// display area that size from the start, and the random source started where
// asked; bad values refused before anything is written.

#include <QImage>
#include <sstream>
#include <string>
#include <vector>

#include "RecorderProcess.h"

namespace {

// The frame sizes of checksum lines ("<index> <W>x<H> <crc32>").
std::vector<std::string> SizesIn(const std::string& checksums) {
    // Extraction treats spaces and line ends alike, so this relies on each line having exactly
    // three words. Text without a complete line gives an empty list.
    std::istringstream lines(checksums);
    std::string index, size, crc;
    std::vector<std::string> sizes;
    while (lines >> index >> size >> crc) {
        sizes.push_back(size);
    }
    return sizes;
}

// Rain goes on until it is stopped, so the script has to close it after the 12 frames.
constexpr const char* Rain = "click Rain\nframes 12\nclose\n";
// Ink spreads over what is shown: the picture, once Reset has shown it.
constexpr const char* Ink = "click Reset\nclick Ink\n";

}  // namespace

TEST_F(RecorderProcess, EveryFrameHasTheAskedSizeForTheStoredPictureAndTheUsers) {
    // The picture's 5:3 shape matches none of the sizes asked for with it, so it has to be fitted
    // and not just scaled evenly.
    QImage picture(500, 300, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "wide.png").string())));
    struct Case {
        std::string script;
        std::string options;
        std::string size;
    };
    for (const Case& c :
         {Case{Rain, "--size 640x360", "640x360"}, Case{Ink, "--size 31x17 --fit contain", "31x17"},
          Case{"click Fade1\n", "--size 90x300 --picture wide.png", "90x300"},
          Case{Rain, "--size 1280x720 --picture wide.png --seed 9", "1280x720"}}) {
        SCOPED_TRACE(c.options);
        const Recording run = Record(c.script, "--checksums " + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> sizes = SizesIn(run.out);
        // An empty list would equal zero copies of the expected size in the next check and pass
        // unnoticed.
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes, std::vector<std::string>(sizes.size(), c.size));
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(RecorderProcess, TheStoredSizeAndSeedZeroGiveTheProgramsFrames) {
    for (const char* script : {Rain, Ink}) {
        const Recording plain = Record(script, "--checksums");
        ASSERT_EQ(plain.status, 0) << plain.err;
        // Equal output shows that seed 0 and 276x185 are what a run uses when neither option is
        // given.
        for (const std::string options :
             {"--seed 0", "--size 276x185", "--size 276x185 --seed 0"}) {
            const Recording run = Record(script, "--checksums " + options);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, plain.out) << options << ", " << script;
        }
    }
}

TEST_F(RecorderProcess, OtherSeedsGiveOtherRainAndInkAtAnySize) {
    // The second value starts with a space because it is appended directly to the seed.
    for (const std::string size : {"", " --size 400x240"}) {
        for (const char* script : {Rain, Ink}) {
            std::vector<std::string> runs;
            // The last seed is 2^32 - 1, the largest one accepted. Each pair of runs is compared
            // below, so no two seeds may share a sequence.
            for (const std::string seed : {"0", "1", "4294967295"}) {
                const Recording run = Record(script, "--checksums --seed " + seed + size);
                ASSERT_EQ(run.status, 0) << run.err;
                runs.push_back(run.out);
            }
            EXPECT_NE(runs[0], runs[1]) << script << size;
            EXPECT_NE(runs[0], runs[2]) << script << size;
            EXPECT_NE(runs[1], runs[2]) << script << size;
            // The same seed again gives the same frames.
            EXPECT_EQ(Record(script, "--checksums --seed 1" + size).out, runs[1]);
        }
    }
}

TEST_F(RecorderProcess, BadSizeOrSeedExitsTwoWithOneLineAndWritesNothing) {
    struct Case {
        std::string options;
        std::string line;
    };
    // The bad values lie on both sides of the ranges or lack a part. 4294967296 is one past the
    // largest seed and would wrap to 0 in 32 bits, so it must be refused and not played as seed 0.
    for (const Case& c :
         {Case{"--size 0x185", "--size needs WIDTHxHEIGHT, each from 1 to 8192, not '0x185'"},
          Case{"--size 9000x10", "--size needs WIDTHxHEIGHT, each from 1 to 8192, not '9000x10'"},
          Case{"--size 640", "--size needs WIDTHxHEIGHT, each from 1 to 8192, not '640'"},
          Case{"--seed 4294967296",
               "--seed needs an integer from 0 to 4294967295, not '4294967296'"},
          Case{"--seed -3", "--seed needs an integer from 0 to 4294967295, not '-3'"}}) {
        const Recording run = Record(Rain, "--gif out.gif " + c.options);
        EXPECT_EQ(run.status, 2) << c.options;
        // The whole of standard error is compared, so any change to the wording or to the help
        // hint has to be made here too.
        EXPECT_EQ(run.err, "vorlume-record: " + c.line + "\nTry 'vorlume-record --help'.\n");
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"script.txt"}) << c.options;
    }
}
