// Runs of the built recorder: refused scripts and command lines, the frames
// that scripts give, and the files it writes.

#include <zlib.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <utility>

#include "RecorderProcess.h"
#include "window/FadeFrames.h"

namespace {

// Each test passes a script and options to Record, then judges the run by its exit status, its two
// output streams and the files left in the test's directory. Expected frames are built inside the
// test process by helpers such as Fade2Frames, and ChecksumLines turns them into the text that
// --checksums should print. Status 2 goes with refused input, 1 with an output that cannot be made
// and 0 with a finished run. Suites with parameters share one test body among many scripts or
// among the two builds.
bool Exists(const std::filesystem::path& path) {
    return std::filesystem::exists(path);
}

// ---- Refused input: status 2, a message, nothing written -----------------

struct BadScript {
    const char* text;
    int line;
    const char* fragment;
};

// GoogleTest prints a failing parameter with this operator, found through the namespace of
// BadScript. Without it the report would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const BadScript& c) {
    return out << c.text;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one RecorderProcess already has.
class RecorderBadScript : public RecorderProcess, public testing::WithParamInterface<BadScript> {};

TEST_P(RecorderBadScript, ExitsTwoNamingFileAndLineAndWritesNothing) {
    const BadScript& c = GetParam();
    // The file stands under the very name given to --gif, so opening the output before the script
    // is accepted would truncate it and fail the comparison below.
    WriteWholeFile(dir / "old.gif", "an earlier recording");
    const Recording run = Record(c.text, "--checksums --frames frames --gif old.gif");
    EXPECT_EQ(run.status, 2);
    // rfind from position 0 can match only at the start, so this is a prefix test: 0 for a match,
    // npos otherwise.
    EXPECT_EQ(run.err.rfind("script.txt:" + std::to_string(c.line) + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadWholeFile(dir / "old.gif"), "an earlier recording");
    // The list includes directories, so the absence of 'frames' shows that the directory for
    // --frames was not created either.
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"old.gif", "script.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, RecorderBadScript,
    testing::Values(
        BadScript{"click Reset\nfade 3\n", 2, "unknown action 'fade'"},
        BadScript{"# warm up\n\nclick Reset\nclick Fade4\n", 4, "unknown button 'Fade4'"},
        BadScript{"click Fade1\nframes 3\nmove 10\n", 3, "missing number"},
        BadScript{"down 10 ten\n", 1, "'ten' is not an integer"},
        BadScript{"click Fade2\nframes -3\n", 2, "negative count"},
        BadScript{"click Fade2\nframes 3\nclick Reset\nclose please\n", 4, "extra words"},
        BadScript{"resize -5 10\nclick Reset\n", 1, "W '-5' is below 0"},
        BadScript{"resize 100000 100000\nclick Reset\n", 1, "is more than 16384"}));

TEST_F(RecorderProcess, ScriptOnStandardInputIsNamedSoInErrors) {
    // The third argument names the script, and '-' stands for standard input. The second line
    // differs from the first only in the case of one letter, so button names are case-sensitive.
    const Recording run = Record("click Reset\nclick reset\n", "--gif out.gif", "-");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("<stdin>:2: ", 0), 0u) << run.err;
    EXPECT_FALSE(Exists(dir / "out.gif"));
}

TEST_F(RecorderProcess, BadCommandLinesExitTwoAndWriteNothing) {
    struct Case {
        const char* options;
        const char* script;
    };
    // The script argument comes after the options. That is how '--gif' in the script's place
    // becomes an option without its value, and how the case that already has script.txt among its
    // options ends up naming two scripts.
    for (const Case c : {Case{"--bogus --gif out.gif", "script.txt"},
                         Case{"--max-frames 0 --gif out.gif", "script.txt"},
                         Case{"--max-frames x --gif out.gif", "script.txt"},
                         Case{"--frames frames script.txt", "--gif"},
                         Case{"--gif out.gif script.txt", "script.txt"}, Case{"--gif out.gif", ""},
                         Case{"--scale 0 --gif out.gif", "script.txt"},
                         Case{"--scale 9 --gif out.gif", "script.txt"},
                         Case{"--webp out.webp --quality 101", "script.txt"},
                         Case{"--video out.avi --gif out.gif", "script.txt"},
                         Case{"--fit fill --picture script.txt --gif out.gif", "script.txt"},
                         // Nothing that records.
                         Case{"--scale 2 --max-frames 5", "script.txt"}}) {
        SCOPED_TRACE(std::string(c.options) + " " + c.script);
        const Recording run = Record("click Reset\n", c.options, c.script);
        EXPECT_EQ(run.status, 2);
        // Errors in the command line start with the program's name, unlike errors in a script,
        // which start with the script's name and line.
        EXPECT_EQ(run.err.rfind("vorlume-record: ", 0), 0u) << run.err;
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"script.txt"});
    }
    // The script named here does not exist, which counts as refused input (status 2) and not as a
    // failed output (status 1).
    const Recording missing = Record("", "--checksums", "no-such-script.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no-such-script.txt"), std::string::npos) << missing.err;
}

TEST_F(RecorderProcess, OutputsThatCannotBeMadeExitOne) {
    // A plain file cannot have a directory below it, so creating a-file/frames fails whatever
    // permissions the test runs with.
    WriteWholeFile(dir / "a-file", "");
    for (const char* options : {"--frames a-file/frames", "--gif no-such-dir/out.gif"}) {
        SCOPED_TRACE(options);
        const Recording run = Record("click Reset\n", options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("vorlume-record: cannot ", 0), 0u) << run.err;
    }
    // A GIF needs at least one frame to take its size from.
    const Recording blank = Record("click Fade1\nclose\n", "--gif out.gif");
    // No 'frames' line separates the click from the close, so the close is handled before the fade
    // shows its first frame and the run ends with no frames at all.
    EXPECT_EQ(blank.status, 1);
    EXPECT_FALSE(Exists(dir / "out.gif"));
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"a-file", "script.txt"}));
}

// ---- Frames -------------------------------------------------------------

// Each build's recorder shows its own build's picture.
class RecorderOfEachBuild
    : public RecorderProcess,
      public testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    // The program is chosen after the base class has set up, so a value assigned there cannot
    // replace the one from the parameter.
    void SetUp() override {
        RecorderProcess::SetUp();
        program = GetParam().second;
    }
};

TEST_P(RecorderOfEachBuild, ResetShowsTheStoredPicture) {
    const TDIB picture = StoredPicture(GetParam().first);
    // The picture's rows from top to bottom, straight from the stored bitmap.
    uLong crc = crc32(0L, Z_NULL, 0);
    // Passing the previous result back in makes the final value the CRC of all rows joined
    // together. Only Width bytes of each row are fed, which keeps any padding at the end of a
    // bitmap row out of the sum.
    for (int y = 0; y < picture.Height(); ++y) {
        crc = crc32(crc, picture.ScanLine(y), static_cast<uInt>(picture.Width()));
    }
    char expected[64];
    // Frame numbers start at 1 and the CRC is padded to eight hex digits. The cast matches %lx,
    // whatever type zlib uses for uLong.
    std::snprintf(expected, sizeof expected, "1 276x185 %08lx\n", static_cast<unsigned long>(crc));
    const Recording run = Record("click Reset\n", "--checksums");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

// The last argument names the tests 'first' and 'second' in place of the default numbers, so a
// failure tells which build it came from.
INSTANTIATE_TEST_SUITE_P(Builds, RecorderOfEachBuild,
                         testing::Values(std::pair{"first", VORLUME_FIRST_RECORD_PROGRAM},
                                         std::pair{"second", VORLUME_SECOND_RECORD_PROGRAM}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(RecorderProcess, Fade2GivesItsFramesInEveryOutput) {
    const std::vector<QImage> expected = Fade2Frames(StoredPicture());
    const Recording run = Record("click Fade2\n", "--checksums --frames frames --gif fade2.gif");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ChecksumLines(expected));

    for (std::size_t i = 0; i < expected.size(); ++i) {
        // File numbers start at 1 and are padded with zeros to six digits: i = 0 gives
        // frame-000001.png and i = 255 gives frame-000256.png.
        const QString name = QStringLiteral("frame-%1.png").arg(i + 1, 6, 10, QLatin1Char('0'));
        const QImage png(QString::fromStdString((dir / "frames").string()) + "/" + name);
        ASSERT_FALSE(png.isNull()) << name.toStdString();
        // This has to be checked on the image as loaded, because the conversion in the next
        // comparison would turn a coloured pixel grey and hide it. The conversion is needed since
        // the PNG reader may choose another pixel format than that of the expected frames.
        EXPECT_TRUE(png.isGrayscale());
        EXPECT_EQ(png.convertToFormat(QImage::Format_Grayscale8), expected[i]) << i;
    }
    EXPECT_FALSE(Exists(dir / "frames" / "frame-000257.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "frames"),
                            std::filesystem::directory_iterator()),
              256);

    const DecodedGif gif = DecodeGif(dir / "fade2.gif");
    ASSERT_EQ(gif.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(gif.frames[i], expected[i]) << "GIF frame " << i;
        // GIF delays are in hundredths of a second, so 2 is 20 ms a frame.
        EXPECT_EQ(gif.delays[i], 2);
    }
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"fade2.gif", "frames", "script.txt"}));
}

// A script, and the frames its timing must give.
struct ProtocolCase {
    // This text is both the failure message and, once cleaned up, the test's name, so it must be
    // different for each case.
    const char* what;
    const char* script;
    const char* options;
    // A function, so that the images are built when the test runs and not while the cases are
    // being registered.
    std::function<std::vector<QImage>(const TDIB& picture)> frames;
};

std::ostream& operator<<(std::ostream& out, const ProtocolCase& c) {
    return out << c.what;
}

class RecorderProtocol : public RecorderProcess,
                         public testing::WithParamInterface<ProtocolCase> {};

TEST_P(RecorderProtocol, ScriptGivesThePredictedFrames) {
    const ProtocolCase& c = GetParam();
    const Recording run = Record(c.script, std::string("--checksums ") + c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so a missing or surplus frame fails just as a wrong one does.
    EXPECT_EQ(run.out, ChecksumLines(c.frames(StoredPicture())));
}

std::vector<QImage> PictureOnly(const TDIB& picture) {
    // The identity mapping leaves each grey level as stored; a reset shows the picture in a single
    // frame.
    return {PictureFrame(picture, [](int v) { return v; })};
}

// The ranges given to Fade1Frames and Fade2Frames exclude their end, so (0, 10) and (10, 64) join
// without a gap or a repeated frame.
INSTANTIATE_TEST_SUITE_P(
    Timing, RecorderProtocol,
    testing::Values(
        // The click is queued after the tenth frame and handled in that
        // frame's message processing: fade2 runs nested, then fade1 goes on.
        ProtocolCase{
            "nested", "click Fade1\nframes 10\nclick Fade2\n", "",
            [](const TDIB& p) {
                // That makes 10 frames of fade1, 256 of fade2 and the remaining 54 of fade1, 320
                // in all.
                return Concatenated({Fade1Frames(0, 10), Fade2Frames(p), Fade1Frames(10, 64)});
            }},
        // Two clicks in one frame: the second runs inside the first's start.
        ProtocolCase{"two clicks in one frame", "click Fade1\nframes 5\nclick Fade2\nclick Fade3\n",
                     "",
                     [](const TDIB& p) {
                         // Fade3 comes before Fade2 although it was clicked later: its click is
                         // already waiting when fade2 starts, and is handled before fade2 shows a
                         // frame of its own.
                         return Concatenated({Fade1Frames(0, 5), Fade3Frames(p), Fade2Frames(p),
                                              Fade1Frames(5, 64)});
                     }},
        // "frames 0" does not wait: the reset is handled in fade1's start.
        ProtocolCase{"frames 0", "click Fade1\nframes 0\nclick Reset\n", "",
                     [](const TDIB& p) {
                         return Concatenated({PictureOnly(p), Fade1Frames()});
                     }},
        // Idle in the main loop, the long wait ends at once; the reset comes
        // during fade1's second frame and fade1 goes on.
        ProtocolCase{"idle wait",
                     "click Reset\nframes 1000000\nclick Fade1\nframes 2\nclick Reset\n", "",
                     [](const TDIB& p) {
                         return Concatenated({PictureOnly(p), Fade1Frames(0, 2), PictureOnly(p),
                                              Fade1Frames(2, 64)});
                     }},
        // The close ends the fade; the click behind it runs unseen.
        ProtocolCase{"close during a run", "click Fade2\nframes 5\nclose\nclick Fade1\n", "",
                     [](const TDIB& p) { return Fade2Frames(p, 0, 5); }},
        // A close in the idle main loop ends the program: the reset is dropped.
        ProtocolCase{"close while idle", "close\nclick Reset\n", "",
                     [](const TDIB&) { return std::vector<QImage>(); }},
        ProtocolCase{"max frames", "click Fade2\n", "--max-frames 7",
                     [](const TDIB& p) { return Fade2Frames(p, 0, 7); }}),
    [](const testing::TestParamInfo<ProtocolCase>& info) {
        // GoogleTest allows only letters, digits and underscores here: 'frames 0' becomes
        // 'frames_0'.
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for a negative char.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// ---- Resizing, errors, repeatability ------------------------------------

TEST_F(RecorderProcess, WaterTakesTheDisplayAreaTheScriptResizedTo) {
    const Recording run = Record("resize 200 150\nclick Water\nframes 3\nclose\n", "--checksums");
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string index, size, crc;
    int count = 0;
    while (lines >> index >> size >> crc) {
        ++count;
        EXPECT_EQ(size, "200x150");
    }
    // The loop checks nothing when the output is empty, so the count is what proves that frames
    // came.
    EXPECT_EQ(count, 3);
}

TEST_F(RecorderProcess, DisplayAreaWithoutSizeGivesTheProgramsErrorAndTheRunGoesOn) {
    // The three sizes cover both sides zero, only the height zero and only the width zero.
    for (const char* size : {"resize 0 0", "resize 150 0", "resize 0 40"}) {
        SCOPED_TRACE(size);
        // The second resize restores the picture's own size, so the frame after it can be compared
        // with the stored picture. The frame limit bounds the run should the water scene start
        // after all.
        const Recording run =
            Record(std::string(size) + "\nclick Water\nframes 1\nresize 276 185\nclick Reset\n",
                   "--checksums --max-frames 10");
        EXPECT_EQ(run.status, 0);
        // One line on standard error; then the reset is shown.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("back buffer"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, ChecksumLines(PictureOnly(StoredPicture())));
    }
}

TEST_F(RecorderProcess, AScriptThatLeavesAWaterSceneRunningIsToldOnce) {
    const Recording endless = Record("click Reset\nclick Rain\n", "--checksums --max-frames 30");
    // Reaching the frame limit is a normal end, not an error.
    EXPECT_EQ(endless.status, 0);
    EXPECT_EQ(std::count(endless.out.begin(), endless.out.end(), '\n'), 30);
    EXPECT_EQ(std::count(endless.err.begin(), endless.err.end(), '\n'), 1) << endless.err;
    EXPECT_EQ(endless.err.rfind("vorlume-record: the script has ended with a water scene", 0), 0U)
        << endless.err;
    EXPECT_NE(endless.err.find("--max-frames (30 frames)"), std::string::npos) << endless.err;

    // Here the script closes the scene itself, so the notice must not appear.
    const Recording closed = Record("click Rain\nframes 5\nclose\n", "--checksums");
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(closed.err, "");
}

TEST_F(RecorderProcess, SameScriptTwiceGivesTheSameFrames) {
    const char* script =
        "resize 240 160\nclick Rain\nframes 12\nmove 20 30\ndown 120 80\nframes 12\n"
        "click Ink\nframes 20\nclose\n";
    const Recording first = Record(script, "--checksums");
    const Recording second = Record(script, "--checksums");
    EXPECT_EQ(first.status, 0) << first.err;
    // The three waits add up to 12 + 12 + 20 = 44 frames. Without this count, two empty outputs
    // would also pass as equal.
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 44);
    EXPECT_EQ(first.out, second.out);
}

}  // namespace
