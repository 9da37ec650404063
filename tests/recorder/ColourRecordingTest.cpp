// Through the real recorder, in both builds: a run on a colour picture plays
// the script with the same random numbers, drops, angles and frame count as
// a grey run, so channel c of every colour frame is the frame of the grey run
// whose picture is plane c. Ink alone runs on in colour until no plane has
// ink left to spread.

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "RecorderProcess.h"

namespace {

// Red a pattern, green its inverse, blue a pattern with dark runs: no plane
// follows another's rule, and each has ink to spread for its own while.
QImage UnlikePicture() {
    QImage picture(276, 185, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int red = (x * 7 + y * 31 + x * y) & 0xff;
            const int blue = ((x * 37 + y * 91) ^ (x * y)) & 0xff;
            picture.setPixel(x, y, qRgb(red, 255 - red, blue));
        }
    }
    return picture;
}

QImage PlaneOf(const QImage& colour, int c) {
    QImage plane(colour.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < colour.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        for (int x = 0; x < colour.width(); ++x) {
            const std::array<int, 3> channels{qRed(row[x]), qGreen(row[x]), qBlue(row[x])};
            plane.scanLine(y)[x] = static_cast<uchar>(channels[static_cast<std::size_t>(c)]);
        }
    }
    return plane;
}

struct Script {
    const char* name;
    const char* text;
};

struct ColourRecordingCase {
    Script script;
    const char* build;
};

class ColourRecording : public RecorderProcess,
                        public testing::WithParamInterface<ColourRecordingCase> {
protected:
    // Every frame the run wrote to the folder, in order.
    std::vector<QImage> Frames(const std::string& folder) const {
        std::vector<QImage> frames;
        for (int k = 1;; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", k);
            const QImage frame(QString::fromStdString((dir / folder / name).string()));
            if (frame.isNull()) {
                return frames;
            }
            frames.push_back(frame);
        }
    }
};

}  // namespace

TEST_P(ColourRecording, EveryChannelIsTheGreyRunOfItsPlane) {
    program = std::string(GetParam().build) == "second" ? VORLUME_SECOND_RECORD_PROGRAM
                                                        : VORLUME_FIRST_RECORD_PROGRAM;
    const std::string script = GetParam().script.text;
    const QImage colour = UnlikePicture();
    ASSERT_TRUE(colour.save(QString::fromStdString((dir / "colour.png").string())));
    const Recording run = Record(script, "--frames colour --picture colour.png");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<QImage> shown = Frames("colour");
    ASSERT_FALSE(shown.empty());

    std::size_t longestGrey = 0;
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << "plane " << c);
        const std::string name = "plane" + std::to_string(c) + ".png";
        ASSERT_TRUE(PlaneOf(colour, c).save(QString::fromStdString((dir / name).string())));
        const Recording grey = Record(script, "--checksums --picture " + name);
        ASSERT_EQ(grey.status, 0) << grey.err;
        const auto greyFrames =
            static_cast<std::size_t>(std::count(grey.out.begin(), grey.out.end(), '\n'));
        longestGrey = std::max(longestGrey, greyFrames);
        ASSERT_LE(greyFrames, shown.size());
        std::vector<QImage> channel;
        for (std::size_t k = 0; k < greyFrames; ++k) {
            ASSERT_EQ(shown[k].format(), QImage::Format_RGB32) << "frame " << k + 1;
            channel.push_back(PlaneOf(shown[k], c));
        }
        EXPECT_EQ(ChecksumLines(channel), grey.out);
    }
    // Only ink, last in its script, may outlast the grey runs.
    if (script.find("Ink") == std::string::npos) {
        EXPECT_EQ(shown.size(), longestGrey);
    }
}

namespace {

constexpr Script Scripts[] = {
    {"NestedFades", "click Fade2\nframes 30\nclick Fade3\nframes 10\nclick Fade1\n"},
    {"NestedTurns", "click Rotate\nframes 10\nclick Distort\nframes 100\nclick Distort2\n"},
    {"RainStirredResizedAndClosed",
     "click Rain\nframes 20\ndown 100 80\nmove 30 40\nmove 31 41\nframes 20\nclick Fade2\n"
     "frames 5\nresize 300 200\nframes 20\nclose\n"},
    {"ScenesOnALargerDisplay",
     "resize 400 250\nclick PlayWater\nframes 60\nclick Water\nframes 20\nmove 140 90\n"
     "frames 20\nclose\n"},
    {"InkOnThePicture", "click Reset\nclick Ink\n"},
};

std::vector<ColourRecordingCase> Cases() {
    std::vector<ColourRecordingCase> cases;
    for (const Script& script : Scripts) {
        for (const char* build : {"first", "second"}) {
            cases.push_back({script, build});
        }
    }
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ScriptsAndBuilds, ColourRecording, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ColourRecordingCase>& info) {
                             return std::string(info.param.script.name) + "_" + info.param.build;
                         });
