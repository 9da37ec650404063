// The files the recorder writes: enlarged by --scale, the WebP, the video
// through ffmpeg, frames of later sizes placed on the first frame's canvas,
// the same bytes for the same run, and the progress line on a terminal.

#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <zlib.h>

#include <QImage>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "RecorderProcess.h"
#include "WebpFrames.h"
#include "window/FadeFrames.h"

namespace {

// Each pixel an n x n block.
QImage Replicated(const QImage& grey, int n) {
    QImage large(grey.width() * n, grey.height() * n, QImage::Format_Grayscale8);
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            // Integer division finds the source pixel: with n = 3, columns 3 to 5 all read source
            // column 1.
            large.scanLine(y)[x] = grey.constScanLine(y / n)[x / n];
        }
    }
    return large;
}

// What the WebP shows at the start of the display's frame `index` (60 a
// second): the encoder joins equal frames into one that lasts longer.
QImage WebpFrame(const DecodedWebp& webp, std::size_t index) {
    // Rounded down to whole milliseconds: frame 1 starts at 16, frame 2 at 33, frame 3 at 50.
    const int time = static_cast<int>(index * 1000 / 60);
    // The first end time later than the start asked for. An end equal to it belongs to a picture
    // already gone: with ends 16 and 33, time 16 gives the second picture.
    const auto shown = std::ranges::upper_bound(webp.endMilliseconds, time);
    // Past the last end there is nothing to show; the null image equals no expected frame, so the
    // caller's comparison fails.
    if (shown == webp.endMilliseconds.end()) return {};
    index = static_cast<std::size_t>(shown - webp.endMilliseconds.begin());
    QImage frame(webp.width, webp.height, QImage::Format_Grayscale8);
    for (int y = 0; y < webp.height; ++y) {
        // Copied row by row, because a QImage pads its rows to a multiple of four bytes while the
        // decoded pixels lie without gaps.
        std::copy_n(&webp.frames[index][static_cast<std::size_t>(y) * webp.width], webp.width,
                    frame.scanLine(y));
    }
    return frame;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadWholeFile(path);
    return {text.begin(), text.end()};
}

QImage PngFrame(const std::filesystem::path& dir, int index) {
    // Six digits with leading zeros, so index 1 is frame-000001.png. The files count from 1, while
    // the tests' vectors count from 0.
    const QString name = QStringLiteral("frame-%1.png").arg(index, 6, 10, QLatin1Char('0'));
    // QImage's comparison also looks at the format, so whatever format the PNG loads in is brought
    // to the one the expected frames have.
    return QImage(QString::fromStdString((dir / "frames").string()) + "/" + name)
        .convertToFormat(QImage::Format_Grayscale8);
}

TEST_F(RecorderProcess, ScaleEnlargesEveryFileButNotTheChecksums) {
    const std::vector<QImage> expected = Fade2Frames(StoredPicture(), 0, 40);
    const Recording run = Record("click Fade2\nframes 40\nclose\n",
                                 "--scale 3 --checksums --frames frames --gif g.gif --webp w.webp");
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected lines are made from the frames before enlarging, so --scale must leave the
    // checksums as they are at scale 1.
    EXPECT_EQ(run.out, ChecksumLines(expected));
    EXPECT_EQ(run.err, "");  // no progress line off a terminal

    const DecodedGif gif = DecodeGif(dir / "g.gif");
    const DecodedWebp webp = DecodeWebp(ReadBytes(dir / "w.webp"));
    // The GIF has one picture for each frame. The WebP may have fewer, so its length is checked by
    // time instead: 40 frames end at 666 ms.
    ASSERT_EQ(gif.frames.size(), expected.size());
    ASSERT_EQ(webp.endMilliseconds.back(), 40 * 1000 / 60);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QImage large = Replicated(expected[i], 3);
        ASSERT_EQ(PngFrame(dir, static_cast<int>(i) + 1), large) << "PNG " << i;
        ASSERT_EQ(gif.frames[i], large) << "GIF " << i;
        ASSERT_EQ(WebpFrame(webp, i), large) << "WebP " << i;
    }
}

TEST_F(RecorderProcess, WebpIsLosslessLoopingAtSixtyFramesASecond) {
    const std::vector<QImage> expected = Fade2Frames(StoredPicture());
    const Recording run = Record("click Fade2\n", "--webp fade2.webp");
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedWebp webp = DecodeWebp(ReadBytes(dir / "fade2.webp"));
    // A loop count of 0 means a WebP repeats without end.
    EXPECT_EQ(webp.loopCount, 0);
    // 256 frames of 1/60 s, whole milliseconds.
    ASSERT_EQ(webp.endMilliseconds.back(), 256 * 1000 / 60);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The frames are looked up by time, so this also checks that joined pictures last as long
        // as the frames they stand for.
        ASSERT_EQ(WebpFrame(webp, i), expected[i]) << i;
    }
    // Lossy at the quality asked for: smaller, and no longer exact.
    const Recording lossy = Record("click Fade2\n", "--webp lossy.webp --quality 40");
    ASSERT_EQ(lossy.status, 0) << lossy.err;
    EXPECT_LT(ReadBytes(dir / "lossy.webp").size(), ReadBytes(dir / "fade2.webp").size());
    // Pixels may change with the quality but the timing may not: both files end at 4266 ms.
    EXPECT_EQ(DecodeWebp(ReadBytes(dir / "lossy.webp"), false).endMilliseconds.back(),
              256 * 1000 / 60);
}

TEST_F(RecorderProcess, LaterFramesOfAnotherSizeAreCentredOnTheFirstFramesCanvas) {
    const Recording run = Record(
        "click Reset\nresize 200 150\nclick Water\nframes 2\nresize 300 100\nclick Water\n"
        "frames 2\nclose\n",
        "--checksums --frames frames --webp w.webp --gif g.gif");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> sizes;
    std::vector<std::string> crcs;
    std::string index;
    std::string size;
    std::string crc;
    // Each checksum line is three words: the frame's number, its size and its checksum. Reading
    // stops at the end of the output.
    while (lines >> index >> size >> crc) {
        sizes.push_back(size);
        crcs.push_back(crc);
    }
    // The checksum lines give each frame's own size, although the files below keep one canvas for
    // all of them.
    ASSERT_EQ(sizes, (std::vector<std::string>{"276x185", "200x150", "300x100", "300x100"}));
    const DecodedWebp webp = DecodeWebp(ReadBytes(dir / "w.webp"));
    const DecodedGif gif = DecodeGif(dir / "g.gif");
    ASSERT_EQ(gif.frames.size(), 4U);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage png = PngFrame(dir, i + 1);
        // The first frame sets the canvas, and the later ones, smaller or wider, leave it at 276 x
        // 185.
        ASSERT_EQ(png.size(), QSize(276, 185));
        EXPECT_EQ(WebpFrame(webp, static_cast<std::size_t>(i)), png);
        EXPECT_EQ(gif.frames[static_cast<std::size_t>(i)], png);
    }
    // 200 x 150 at (38, 17), black around it; its rows are the frame's checksum.
    const QImage small = PngFrame(dir, 2);
    // The offsets are half the space left over, rounded down: (276 - 200) / 2 = 38 and (185 - 150)
    // / 2 = 17. The cut-out is the only frame passed to ChecksumLines, so its line is expected to
    // start with 1, while the checksum is the one printed for the run's second frame.
    EXPECT_EQ(ChecksumLines({small.copy(38, 17, 200, 150)}), "1 200x150 " + crcs[1] + "\n");
    EXPECT_EQ(small.copy(0, 0, 276, 17), UniformFrame(0).copy(0, 0, 276, 17));
    EXPECT_EQ(small.copy(0, 17, 38, 150), UniformFrame(0).copy(0, 0, 38, 150));
    // The right band starts at 38 + 200 = 238 and is as wide as the left one.
    EXPECT_EQ(small.copy(238, 17, 38, 150), UniformFrame(0).copy(0, 0, 38, 150));
    // 300 x 100 at (-12, 42): its middle 276 columns between black bands.
    const QImage wide = PngFrame(dir, 3);
    // (276 - 300) / 2 = -12, so 12 columns are lost on each side. (185 - 100) / 2 rounds down to
    // 42, which leaves 43 rows below the picture.
    EXPECT_EQ(wide.copy(0, 0, 276, 42), UniformFrame(0).copy(0, 0, 276, 42));
    EXPECT_EQ(wide.copy(0, 142, 276, 43), UniformFrame(0).copy(0, 0, 276, 43));
    // The bands would also be black in a wholly black frame; this shows that the picture is there
    // between them.
    EXPECT_NE(wide.copy(0, 42, 276, 100), UniformFrame(0).copy(0, 0, 276, 100));
}

TEST_F(RecorderProcess, SameScriptPictureAndOptionsGiveTheSameBytes) {
    QImage photo(500, 300, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        // qRgb keeps the low eight bits of each part, so green starts again from 0 at row 256.
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x / 2, y, (x + y) / 4));
    }
    ASSERT_TRUE(photo.save(QString::fromStdString((dir / "photo.png").string())));
    const char* script =
        "click Water\nframes 5\nmove 100 80\nframes 5\ndown 50 50\nframes 5\nclose\n";
    const std::string options = "--picture photo.png --scale 2 --frames frames --gif g.gif";
    ASSERT_EQ(Record(script, options + " --webp w.webp").status, 0);
    ASSERT_EQ(Record(script, options + " --webp w.webp --quality 70").status, 0);
    // The lossy file has to be moved away before the next run, which writes a lossless one under
    // the same name.
    std::filesystem::rename(dir / "w.webp", dir / "first-lossy.webp");
    ASSERT_EQ(Record(script, options + " --webp w.webp").status, 0);
    // Read into memory now, because the runs below write over the same names.
    const std::vector<uint8_t> gif = ReadBytes(dir / "g.gif");
    const std::vector<uint8_t> webp = ReadBytes(dir / "w.webp");
    std::vector<std::vector<uint8_t>> pngs;
    // The script asks for three times 5 frames, hence 15 files.
    for (int i = 1; i <= 15; ++i) {
        pngs.push_back(ReadBytes(
            dir / "frames" /
            QStringLiteral("frame-%1.png").arg(i, 6, 10, QLatin1Char('0')).toStdString()));
    }
    ASSERT_EQ(Record(script, options + " --webp w.webp").status, 0);
    // This run writes the GIF and the PNGs once more, so the ones compared below come from it,
    // while w.webp comes from the run before.
    ASSERT_EQ(Record(script, options + " --webp lossy.webp --quality 70").status, 0);
    EXPECT_EQ(ReadBytes(dir / "g.gif"), gif);
    EXPECT_EQ(ReadBytes(dir / "w.webp"), webp);
    EXPECT_EQ(ReadBytes(dir / "lossy.webp"), ReadBytes(dir / "first-lossy.webp"));
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(
            ReadBytes(dir / "frames" /
                      QStringLiteral("frame-%1.png").arg(i, 6, 10, QLatin1Char('0')).toStdString()),
            pngs[static_cast<std::size_t>(i - 1)])
            << i;
    }
    // The canvas is 276 x 185 doubled; the 500 x 300 photo does not set the size of the recording.
    EXPECT_EQ(PngFrame(dir, 1).size(), QSize(552, 370));
}

// ---- Video --------------------------------------------------------------

std::string CommandOutput(const std::string& command) {
    std::string output;
    // The command goes through the shell, and only its standard output is collected. If the pipe
    // cannot be opened the result is empty, which fails the callers' comparisons.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[65536];
    // The bytes are appended by count, not as a C string, since raw grey video may hold zeros.
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
    return output;
}

class RecorderVideo : public RecorderProcess {
protected:
    void SetUp() override {
        // Both programs are needed: ffprobe for Probe, ffmpeg for making the video and for
        // decoding it. GTEST_SKIP returns from SetUp, so the base fixture is not set up and the
        // test's body does not run.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() ||
            QStandardPaths::findExecutable("ffprobe").isEmpty()) {
            GTEST_SKIP() << "ffmpeg is not installed";
        }
        RecorderProcess::SetUp();
    }

    // "width,height,frame rate,frames" of the video's stream.
    std::string Probe(const std::string& name) {
        // With -count_frames ffprobe decodes the stream and counts what it finds, rather than
        // relying on the container's header. The file: prefix keeps a colon in the path from being
        // read as a protocol. The path stands in single quotes for the shell, so a name passed
        // here must not contain one.
        return CommandOutput(
            "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
            "stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 'file:" +
            (dir / name).string() + "'");
    }
};

TEST_F(RecorderVideo, LosslessMatroskaHoldsEveryFrameExactly) {
    const Recording run = Record("click Rain\nframes 30\nclose\n", "--checksums --video rain.mkv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Probe("rain.mkv"), "276,185,60/1,30\n");
    const std::string raw =
        CommandOutput("ffmpeg -v error -i 'file:" + (dir / "rain.mkv").string() +
                      "' -f rawvideo -pix_fmt gray -");
    // One byte a pixel: 30 frames of 51,060 bytes are 1,531,800. The assertion also keeps the
    // copying below from reading past the end.
    ASSERT_EQ(raw.size(), 30U * 276 * 185);
    std::vector<QImage> frames;
    for (int i = 0; i < 30; ++i) {
        QImage frame(276, 185, QImage::Format_Grayscale8);
        for (int y = 0; y < 185; ++y) {
            // Frames and rows follow each other without gaps: frame 1 begins at byte 185 * 276 =
            // 51,060.
            std::copy_n(raw.data() + (static_cast<std::size_t>(i) * 185 + y) * 276, 276,
                        frame.scanLine(y));
        }
        frames.push_back(frame);
    }
    // The decoded pixels are compared with the checksums that the same run printed, so the video
    // and the printed lines must describe the same frames.
    EXPECT_EQ(ChecksumLines(frames), run.out);
}

TEST_F(RecorderVideo, Mp4AndWebmAtSixtyFramesASecondWithEvenSides) {
    struct Case {
        const char* options;
        const char* name;
        const char* probe;
    };
    // The canvas is 276 x 185. Doubled, both sides are already even and stay so; at scale 1 the
    // height of 185 becomes 186. The last case shows that an extension in capitals is accepted
    // too.
    for (const Case c :
         {Case{"--scale 2", "rain.mp4", "552,370,60/1,20\n"},
          Case{"", "rain.webm", "276,186,60/1,20\n"}, Case{"", "RAIN.MP4", "276,186,60/1,20\n"}}) {
        SCOPED_TRACE(c.name);
        const Recording run =
            Record("click Rain\nframes 20\nclose\n", std::string(c.options) + " --video " + c.name);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Probe(c.name), c.probe);
    }
}

TEST_F(RecorderVideo, NamesThatLookLikeOptionsAreOnlyFileNames) {
    const Recording run =
        Record("click Reset\n", "--video '-y -i evil; touch owned.mkv' --checksums");
    ASSERT_EQ(run.status, 0) << run.err;
    // Reset alone makes a video of a single frame, under exactly the name given.
    EXPECT_EQ(Probe("-y -i evil; touch owned.mkv"), "276,185,60/1,1\n");
    // Had the name been split into options or run as a command, other names would stand in this
    // list.
    EXPECT_EQ(FilesInDir(),
              (std::vector<std::string>{"-y -i evil; touch owned.mkv", "script.txt"}));
}

TEST_F(RecorderProcess, VideoWithoutFfmpegExitsTwoBeforeAnyWork) {
    // An empty directory as the whole PATH, so that no ffmpeg is found even where one is
    // installed.
    std::filesystem::create_directory(dir / "empty-path");
    WriteWholeFile(dir / "old.mp4", "an earlier video");
    // Record leaves a script.txt in the directory. Writing it beforehand puts it in the first
    // listing as well, so the two can be equal.
    WriteWholeFile(dir / "script.txt", "click Rain\nframes 5\nclose\n");
    const std::vector<std::string> before = FilesInDir();
    const Recording run =
        Record("click Rain\nframes 5\nclose\n", "--checksums --gif g.gif --video old.mp4",
               "script.txt", "PATH='" + (dir / "empty-path").string() + "'");
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // message and leaves its remainder open.
    EXPECT_EQ(run.err.rfind("vorlume-record: --video 'old.mp4' needs ffmpeg", 0), 0U) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_EQ(run.out, "");
    // No GIF was begun either: the refusal comes before any output file is created.
    EXPECT_EQ(FilesInDir(), before);
    EXPECT_EQ(ReadWholeFile(dir / "old.mp4"), "an earlier video");
}

// ---- Progress -----------------------------------------------------------

// Runs the recorder with all three standard streams on a terminal; returns
// what it wrote there and the seconds it took. pathFirst: a directory
// searched for programs before the PATH's.
std::pair<std::string, double> RecordOnTerminal(const std::filesystem::path& dir,
                                                const std::vector<std::string>& arguments,
                                                const std::string& pathFirst = "") {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VORLUME_FIRST_RECORD_PROGRAM));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv takes the list up to a null pointer. The entries point into the caller's strings,
    // which outlive the call.
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    int terminal = -1;
    // forkpty returns twice. The child has the new terminal as its three standard streams; the
    // parent gets the other end in `terminal`.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (!pathFirst.empty()) {
            const char* path = std::getenv("PATH");
            // Set after the fork, so the test program's own PATH is untouched.
            setenv("PATH", (pathFirst + ":" + (path != nullptr ? path : "")).c_str(), 1);
        }
        // execv does not search the PATH: pathFirst matters only for programs the recorder starts
        // itself. File names in the arguments are relative to dir, hence the chdir first.
        if (chdir(dir.c_str()) == 0) execv(argv[0], argv.data());
        // Reached only if chdir or execv failed. _exit leaves out the exit handlers and buffered
        // output copied from the test program, and 127 fails the status check in the parent.
        _exit(127);
    }
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    // Ends with EIO once the child has closed its side.
    while ((count = read(terminal, buffer, sizeof buffer)) > 0) output.append(buffer, count);
    int status = 0;
    // Waited for only after reading to the end: a child with more to write than the terminal holds
    // would block, and neither side would go on.
    waitpid(child, &status, 0);
    close(terminal);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return {output, seconds};
}

TEST_F(RecorderProcess, ProgressLineOnATerminalOnlyWhileWritingFiles) {
    WriteWholeFile(dir / "script.txt", "click Rain\nframes 600\nclose\n");
    const auto [output, seconds] =
        RecordOnTerminal(dir, {"--webp", "rain.webp", "--scale", "2", "script.txt"});
    // "\r<frames> frames, <fps> fps, <seconds> s" redrawn in place, then a new line.
    const auto updates = std::count(output.begin(), output.end(), '\r');
    // The terminal turns the closing newline into a return and a newline, so one return would be
    // counted even without any update.
    EXPECT_GE(updates, 2) << output;
    // Ten updates a second, plus the one End writes and the return before the closing newline. A
    // run of 1.5 s may have 17.
    EXPECT_LE(updates, static_cast<long>(seconds * 10) + 2) << output;
    EXPECT_NE(output.find("\r600 frames, "), std::string::npos) << output;
    EXPECT_NE(output.find(" fps, "), std::string::npos) << output;
    EXPECT_EQ(output.back(), '\n');

    // Checksums alone write no file: no progress line among them.
    const auto [checksums, _] = RecordOnTerminal(dir, {"--checksums", "script.txt"});
    EXPECT_EQ(checksums.find("fps"), std::string::npos);
    // The last frame's line shows that the run went to its end, so the missing progress line is
    // not due to an early stop.
    EXPECT_NE(checksums.find("600 276x185 "), std::string::npos);
}

// Whatever else is written to the terminal while the progress line stands
// there starts on a line of its own: the progress line is erased first.
bool StartsOnALineOfItsOwn(const std::string& output, std::size_t at) {
    const std::string erased = "\r\x1b[K";
    // Three places count: the start of the output, just after a newline, and just after the
    // erasing sequence. The size test comes before the subtraction, which would otherwise wrap
    // around near the start.
    return at == 0 || output[at - 1] == '\n' ||
           (at >= erased.size() && output.compare(at - erased.size(), erased.size(), erased) == 0);
}

TEST_F(RecorderProcess, ProgramErrorsDuringARunDoNotLandOnTheProgressLine) {
    WriteWholeFile(
        dir / "script.txt",
        "click Rain\nframes 300\nresize 0 0\nclick Water\nframes 1\nresize 276 185\nclose\n");
    const auto [output, seconds] = RecordOnTerminal(dir, {"--webp", "rain.webp", "script.txt"});
    const std::size_t error = output.find("Cannot create a back buffer");
    ASSERT_NE(error, std::string::npos) << output;
    // Searches backwards from the error. Without a progress line already standing there, the check
    // below would hold without proving anything.
    ASSERT_NE(output.rfind(" fps, ", error), std::string::npos) << "no progress before it";
    EXPECT_TRUE(StartsOnALineOfItsOwn(output, error)) << testing::PrintToString(output);
}

// A stand-in for ffmpeg that speaks in the middle of the run, asked to be heard.
TEST_F(RecorderProcess, FfmpegsMessagesDoNotLandOnTheProgressLine) {
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directory(bin);
    // 200 frames of 276 x 185, then a message, then the rest taken in silence.
    WriteWholeFile(bin / "ffmpeg",
                   "#!/bin/sh\nhead -c 10212000 > /dev/null\necho 'ffmpeg: a warning' >&2\n"
                   "cat > /dev/null\n");
    // A file just written has no execute permission, and a search of the PATH passes over such
    // files.
    std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
    // Long enough for the progress line, which waits for its first interval,
    // on however fast a machine.
    WriteWholeFile(dir / "script.txt", "click Rain\nframes 6000\nclose\n");
    // bin goes in front of the PATH instead of replacing it: the script is found before an
    // installed ffmpeg, and still finds head and cat.
    const auto [output, seconds] =
        RecordOnTerminal(dir, {"--video", "rain.mkv", "--verbose", "script.txt"}, bin.string());
    const std::size_t message = output.find("ffmpeg: a warning");
    ASSERT_NE(message, std::string::npos) << output;
    EXPECT_TRUE(StartsOnALineOfItsOwn(output, message)) << testing::PrintToString(output);
    // The totals come after the message, so the run carried on to its last frame.
    EXPECT_NE(output.find("\r6000 frames, "), std::string::npos) << output;
}

}  // namespace
