// Colour frames (RGB32, as the display shows a colour picture's) through
// every output but the GIF: checksums over red, green and blue bytes, RGB
// PNG frames, a WebP that keeps its colours, and videos in colour.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QImage>
#include <QStandardPaths>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ColourFrames.h"
#include "RecorderProcess.h"
#include "WebpFrames.h"
#include "recorder/ChecksumOutput.h"
#include "recorder/ErrorStream.h"
#include "recorder/PngFrameOutput.h"
#include "recorder/RecordedFrame.h"
#include "recorder/VideoOutput.h"
#include "recorder/WebpOutput.h"

namespace {

// Frames of one run, the first fixing the canvas, and the enlargement.
struct ColourRun {
    // Names the case when a check fails, and also the directory of the PNG test, so it has to work
    // as a file name.
    const char* what;
    std::vector<QImage> frames;
    int scale;
};

// In the second run the 9 x 7 first frame makes every canvas 18 x 14. Before enlarging, the 5 x 4
// frame sits at (2, 1) and the 12 x 10 frame at (-1, -1), which cuts one column on its left and
// two on its right.
std::vector<ColourRun> ColourRuns() {
    return {
        {"one size", {ColourFrame(9, 7, 1), ColourFrame(9, 7, 2), ColourFrame(9, 7, 3)}, 1},
        {"smaller and larger frames, twice as large",
         {ColourFrame(9, 7, 4), ColourFrame(5, 4, 5), ColourFrame(12, 10, 6)},
         2},
    };
}

std::vector<QImage> ExpectedCanvases(const ColourRun& run) {
    std::vector<QImage> canvases;
    for (const QImage& frame : run.frames) {
        canvases.push_back(ExpectedCanvas(frame, run.frames.front().size(), run.scale));
    }
    return canvases;
}

void RecordAll(const ColourRun& run, FrameOutput& output) {
    // One canvas serves the whole run, because the first frame added through it fixes the size for
    // those that follow.
    OutputCanvas canvas(run.scale);
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
        // Frame numbers start at 1, so index 0 is recorded as frame 1.
        output.Add(RecordedFrame(static_cast<int64_t>(i) + 1, run.frames[i], canvas));
    }
    output.Finish();
}

// Lets the output write to a temporary file and reads that file back as text. The caller compares
// whole lines, each made of frame number, size and checksum.
std::string ChecksumLinesOf(const std::vector<QImage>& frames) {
    std::FILE* out = std::tmpfile();
    ChecksumOutput output(out);
    OutputCanvas canvas(1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        output.Add(RecordedFrame(static_cast<int64_t>(i) + 1, frames[i], canvas));
    }
    output.Finish();
    // Besides going back to the start, this is the positioning call C requires between writing a
    // stream and reading it.
    std::rewind(out);
    std::string text;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, count);
    std::fclose(out);
    return text;
}

QImage OnePixelRow(const std::vector<QRgb>& pixels) {
    QImage row(static_cast<int>(pixels.size()), 1, QImage::Format_RGB32);
    for (std::size_t x = 0; x < pixels.size(); ++x) row.setPixel(static_cast<int>(x), 0, pixels[x]);
    return row;
}

// Copies `width` bytes of each row and leaves out the padding: QImage aligns its rows to 4 bytes,
// so a row of 6 grey pixels takes up 8.
std::vector<uint8_t> GreyBytes(const QImage& grey) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < grey.height(); ++y) {
        bytes.insert(bytes.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    }
    return bytes;
}

TEST(ColourChecksums, CoverRedGreenAndBlueBytesOfEachPixel) {
    // The CRC-32s of the bytes 01 02 03, and of ff 00 00 00 00 ff.
    EXPECT_EQ(ChecksumLinesOf(
                  {OnePixelRow({qRgb(1, 2, 3)}), OnePixelRow({qRgb(255, 0, 0), qRgb(0, 0, 255)})}),
              "1 1x1 55bc801d\n2 2x1 7804e5e2\n");
    // Larger frames, the rows laid out here and summed by zlib; a grey frame
    // among them keeps its one byte a pixel.
    const QImage grey = ColourFrame(6, 5, 3).convertToFormat(QImage::Format_Grayscale8);
    // The sizes differ on purpose: each line must give the frame's own size and bytes, not those
    // of a canvas fixed by the first frame.
    const std::vector<QImage> frames = {ColourFrame(9, 7, 1), ColourFrame(13, 4, 2), grey};
    std::string expected;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The 6 x 5 grey frame is summed over 30 bytes; as RGB it would be 90 and give another
        // checksum.
        const std::vector<uint8_t> bytes = frames[i].format() == QImage::Format_Grayscale8
                                               ? GreyBytes(frames[i])
                                               : RgbBytes(frames[i]);
        char line[64];
        std::snprintf(line, sizeof line, "%zu %dx%d %08lx\n", i + 1, frames[i].width(),
                      frames[i].height(), crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
        expected += line;
    }
    EXPECT_EQ(ChecksumLinesOf(frames), expected);
}

// Outputs that write files, each in a fresh directory.
class ColourFiles : public RecorderProcess {
protected:
    // Makes the characters unsigned, so that bytes above 127 compare as 128 to 255 and not as
    // negative numbers.
    std::vector<uint8_t> Bytes(const std::string& name) {
        const std::string text = ReadWholeFile(dir / name);
        return {text.begin(), text.end()};
    }
};

TEST_F(ColourFiles, PngFramesAreEightBitRgbOfTheCanvas) {
    for (const ColourRun& run : ColourRuns()) {
        SCOPED_TRACE(run.what);
        PngFrameOutput output(dir / run.what);
        RecordAll(run, output);
        const std::vector<QImage> expected = ExpectedCanvases(run);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // FrameFileName is given the recorder's frame number, which is one more than the
            // index.
            const std::string name = std::string(run.what) + "/" + FrameFileName(i + 1);
            const std::vector<uint8_t> png = Bytes(name);
            // The header's bit depth and colour type: 8 bits, RGB without alpha.
            ASSERT_GE(png.size(), 26U);
            // Byte 24 follows the 8 bytes of signature, 8 of the header chunk's length and type,
            // and 8 of width and height; the size check above keeps both reads inside the file.
            EXPECT_EQ(png[24], 8) << name;
            EXPECT_EQ(png[25], 2) << name;
            const QImage read(QString::fromStdString((dir / name).string()));
            // QImage's equality also compares formats, so the image read back is first brought to
            // the RGB32 of the expected canvas.
            EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), expected[i]) << name;
        }
    }
}

// Each decoded RGBA frame's red, green and blue.
std::vector<uint8_t> RgbOfRgba(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    // Takes four bytes a step and drops the fourth, so the size must be a multiple of 4. The alpha
    // it drops is checked separately by the WebP test.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// The average of each of red, green and blue over the pixels.
std::vector<double> MeanColour(const std::vector<uint8_t>& rgb) {
    // The bytes are interleaved, so i % 3 is the channel: 0 red, 1 green, 2 blue. At least one
    // pixel is needed, since the sums are divided by the pixel count.
    std::vector<double> sums(3);
    for (std::size_t i = 0; i < rgb.size(); ++i) sums[i % 3] += rgb[i];
    for (double& sum : sums) sum /= static_cast<double>(rgb.size() / 3);
    return sums;
}

// Compares averages over the whole frame, not single pixels. ColourFrame's red is high, its green
// middling and its blue low, so swapped channels or a fall to grey move the averages well past a
// small tolerance, while errors that cancel out do not show.
void ExpectNearColour(const std::vector<uint8_t>& made, const std::vector<uint8_t>& expected,
                      double tolerance) {
    const std::vector<double> mean = MeanColour(made);
    const std::vector<double> wanted = MeanColour(expected);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(mean[channel], wanted[channel], tolerance) << "channel " << channel;
    }
}

TEST_F(ColourFiles, WebpKeepsEveryColourLosslessAndNearlyLossy) {
    for (const ColourRun& run : ColourRuns()) {
        // Without a quality the file must be lossless and is compared byte by byte; with 90 only
        // the average colours have to agree.
        for (const std::optional<int> quality : {std::optional<int>(), std::optional<int>(90)}) {
            SCOPED_TRACE(std::string(run.what) + (quality ? ", lossy" : ", lossless"));
            WebpOutput output(QString::fromStdString((dir / "w.webp").string()), quality);
            RecordAll(run, output);
            const DecodedWebp webp = DecodeWebpRgba(Bytes("w.webp"));
            const std::vector<QImage> expected = ExpectedCanvases(run);
            // Stops the test on a wrong count, because the loop below indexes webp.frames by the
            // expected frames.
            ASSERT_EQ(webp.frames.size(), expected.size());
            EXPECT_EQ(webp.width, expected[0].width());
            EXPECT_EQ(webp.height, expected[0].height());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                SCOPED_TRACE(i);
                const std::vector<uint8_t>& rgba = webp.frames[i];
                // Black surroundings must be opaque too, so alpha is checked over the whole
                // canvas, from byte 3 in steps of 4.
                for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4) {
                    ASSERT_EQ(rgba[alpha], 255) << "pixel " << alpha / 4;
                }
                if (quality) {
                    ExpectNearColour(RgbOfRgba(rgba), RgbBytes(expected[i]), 6);
                } else {
                    EXPECT_EQ(RgbOfRgba(rgba), RgbBytes(expected[i]));
                }
            }
        }
    }
}

// ---- Video --------------------------------------------------------------

std::string CommandOutput(const std::string& command) {
    // Runs the command through the shell and returns what it wrote to standard output. A command
    // that cannot be started gives an empty string and the exit status is dropped, so a failure
    // shows up only as output that does not match.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
    return output;
}

class ColourVideo : public ColourFiles {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() ||
            QStandardPaths::findExecutable("ffprobe").isEmpty()) {
            // GTEST_SKIP returns from SetUp at once, so the base set-up below does not run, and
            // the test body is skipped as well.
            GTEST_SKIP() << "ffmpeg is not installed";
        }
        // This override replaces the inherited set-up, which therefore has to be called by name.
        ColourFiles::SetUp();
    }

    void RecordVideo(const ColourRun& run, const std::string& name) {
        // Declared before the output that is given it, so it is destroyed after it. Messages go to
        // the fixture's string.
        ErrorStream errors([this](std::string_view text) { messages.append(text); });
        VideoOutput output(QString::fromStdString((dir / name).string()), errors, true);
        RecordAll(run, output);
    }

    // The video's frames as rgb24, read back by the BT.709 matrix.
    std::string Decoded(const std::string& name) {
        // The quotes keep the shell from splitting the path, which must hold no single quote
        // itself, and "file:" keeps ffmpeg from taking part of the path for a protocol. The final
        // "-" sends the raw frames to standard output.
        return CommandOutput("ffmpeg -v error -i 'file:" + (dir / name).string() +
                             "' -vf scale=in_color_matrix=bt709:in_range=tv -f rawvideo "
                             "-pix_fmt rgb24 -");
    }

    std::string Probe(const std::string& name, const std::string& entries) {
        // -count_frames makes ffprobe decode the stream, which is what fills nb_read_frames.
        // csv=p=0 leaves out the section name, so the line holds just the values, separated by
        // commas.
        return CommandOutput(
            "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
            "stream=" +
            entries + " -of csv=p=0 'file:" + (dir / name).string() + "'");
    }

    std::string messages;
};

TEST_F(ColourVideo, LosslessMatroskaHoldsEveryColourExactly) {
    for (const ColourRun& run : ColourRuns()) {
        SCOPED_TRACE(run.what);
        RecordVideo(run, "v.mkv");
        const std::vector<QImage> expected = ExpectedCanvases(run);
        // All canvases end to end, as rawvideo delivers them: three 9 x 7 frames make 3 * 189 =
        // 567 bytes. The odd sides must survive here, with no line added.
        std::string all;
        for (const QImage& canvas : expected) {
            const std::vector<uint8_t> bytes = RgbBytes(canvas);
            all.append(bytes.begin(), bytes.end());
        }
        // Decoded without the BT.709 filter that Decoded applies, since the bytes must come back
        // equal and not merely close.
        const std::string decoded =
            CommandOutput("ffmpeg -v error -i 'file:" + (dir / "v.mkv").string() +
                          "' -f rawvideo -pix_fmt rgb24 -");
        EXPECT_EQ(decoded.size(), all.size());
        // Compared inside EXPECT_TRUE so that a failure does not print the raw frames; the size
        // check before it tells a missing frame from a wrong pixel.
        EXPECT_TRUE(decoded == all) << "the decoded frames differ";
    }
}

// Four flat colours, one a quarter: lossy video keeps flat colours nearly
// exact away from their edges.
QImage Quarters(int width, int height, std::array<QRgb, 4> colours) {
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Indices 0 and 1 are the upper left and right, 2 and 3 the lower ones. With an odd
            // side the right or lower part is the larger: 65 columns split into 32 and 33.
            frame.setPixel(x, y, colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]);
        }
    }
    return frame;
}

// Red, green and blue averaged over the 5 x 5 pixels around `at` of an rgb24
// frame: one pixel of lossy video may stray further.
std::array<double, 3> MeanAround(const uint8_t* frame, int width, QPoint at) {
    // `at` must lie at least 2 pixels inside every edge, as nothing is clipped, and `width` is the
    // decoded frame's row length, including any added column.
    std::array<double, 3> sums{};
    for (int y = at.y() - 2; y <= at.y() + 2; ++y) {
        for (int x = at.x() - 2; x <= at.x() + 2; ++x) {
            const uint8_t* pixel = frame + (static_cast<std::size_t>(y) * width + x) * 3;
            for (std::size_t channel = 0; channel < 3; ++channel) sums[channel] += pixel[channel];
        }
    }
    for (double& sum : sums) sum /= 25;
    return sums;
}

TEST_F(ColourVideo, Mp4AndWebmAreBt709YuvOfTheColours) {
    const std::array<QRgb, 4> first = {qRgb(200, 100, 30), qRgb(40, 170, 220), qRgb(230, 30, 60),
                                       qRgb(90, 200, 60)};
    const std::array<QRgb, 4> second = {qRgb(250, 220, 40), qRgb(30, 40, 160), qRgb(120, 60, 200),
                                        qRgb(20, 120, 110)};
    const ColourRun runs[] = {
        {"even sides", {Quarters(64, 48, first), Quarters(64, 48, second)}, 2},
        // An odd side gets one black line more; a smaller frame sits in the middle.
        {"odd sides",
         {Quarters(65, 49, first), Quarters(65, 49, second), Quarters(33, 25, first)},
         1},
    };
    for (const ColourRun& run : runs) {
        const std::vector<QImage> expected = ExpectedCanvases(run);
        const int width = expected[0].width();
        const int height = expected[0].height();
        // Rounds up to an even number, 65 to 66 and 64 to 64, because yuv420p stores one colour
        // sample for each 2 x 2 pixels.
        const int evenWidth = (width + 1) / 2 * 2;
        const int evenHeight = (height + 1) / 2 * 2;
        for (const char* name : {"v.mp4", "v.webm"}) {
            SCOPED_TRACE(std::string(run.what) + ", " + name);
            RecordVideo(run, name);
            // For the odd run this is "66,50,yuv420p,3" and a line end.
            EXPECT_EQ(Probe(name, "width,height,pix_fmt,nb_read_frames"),
                      std::to_string(evenWidth) + "," + std::to_string(evenHeight) + ",yuv420p," +
                          std::to_string(run.frames.size()) + "\n");
            EXPECT_EQ(Probe(name, "color_space,color_primaries,color_transfer"),
                      "bt709,bt709,bt709\n");
            const std::string decoded = Decoded(name);
            const std::size_t frameBytes = std::size_t{3} * evenWidth * evenHeight;
            // A 66 x 50 frame takes 9900 bytes, so three make 29700. A short decode has to stop
            // the test here, before the pointers below reach past the data.
            ASSERT_EQ(decoded.size(), expected.size() * frameBytes);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const auto* frame =
                    reinterpret_cast<const uint8_t*>(decoded.data()) + i * frameBytes;
                // The middle of each quarter of the frame as placed, where
                // its colour is flat for some way around.
                const QSize size = run.frames[i].size();
                // The 33 x 25 frame in 65 x 49 starts at (16, 12). The halving comes before the
                // scaling, as in ExpectedCanvas.
                const QPoint corner((run.frames[0].size() - size).width() / 2 * run.scale,
                                    (run.frames[0].size() - size).height() / 2 * run.scale);
                for (const QPoint quarter :
                     {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
                    // For that frame 33 / 4 gives 8 and 25 / 4 gives 6, so the first point is (24,
                    // 18), well inside a quarter 16 wide and 12 high.
                    const QPoint at = corner + QPoint(size.width() * run.scale * quarter.x() / 4,
                                                      size.height() * run.scale * quarter.y() / 4);
                    SCOPED_TRACE(testing::Message()
                                 << "frame " << i << " at " << at.x() << "," << at.y());
                    // Rows of the decoded frame are evenWidth long, while the expected canvas
                    // keeps its odd width; both are read at the same coordinates.
                    const std::array<double, 3> made = MeanAround(frame, evenWidth, at);
                    const QRgb wanted = expected[i].pixel(at);
                    EXPECT_NEAR(made[0], qRed(wanted), 6);
                    EXPECT_NEAR(made[1], qGreen(wanted), 6);
                    EXPECT_NEAR(made[2], qBlue(wanted), 6);
                }
            }
        }
    }
}

}  // namespace
