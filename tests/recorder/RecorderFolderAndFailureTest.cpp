// What the recorder leaves behind: the frames folder holds one run alone,
// and a run that cannot write says why in one line and changes nothing.

#include <QStandardPaths>
#include <set>

#include "RecorderProcess.h"

namespace {

namespace fs = std::filesystem;

// Bare names without the folder, one level deep. A set makes the comparison independent of the
// order in which directory_iterator lists the entries.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Pads the number to six digits, so Frame(12) is "frame-000012.png".
std::string Frame(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", index);
    return name;
}

// ---- The frames folder ----------------------------------------------------

class RecorderFramesFolder : public RecorderProcess {
protected:
    // An earlier run of 12 frames, and files that are not frames.
    void SetUp() override {
        RecorderProcess::SetUp();
        fs::create_directory(dir / "frames");
        for (int i = 1; i <= 12; ++i) {
            WriteWholeFile(dir / "frames" / Frame(i), "old");
        }
        // Each name misses the frame pattern in one way: another extension, a letter for the
        // number, no digits at all.
        for (const char* other : {"notes.txt", "frame-000013.jpg", "frame-x.png", "frame-.png"}) {
            WriteWholeFile(dir / "frames" / other, "mine");
        }
        fs::create_directory(dir / "frames" / "frame-000099.png");  // a folder, not a frame
        // A frame name whose number is too large for a 64-bit integer. It must still count as a
        // frame, so a run that succeeds removes it.
        WriteWholeFile(dir / "frames" / "frame-99999999999999999999999.png", "old");
        // Taken last, so that it covers all 18 entries: 12 frames, 4 other files, the folder and
        // the long number.
        before = NamesIn(dir / "frames");
    }

    std::set<std::string> before;
};

TEST_F(RecorderFramesFolder, ASucceededRunRemovesTheEarlierRunsLaterFramesAndNothingElse) {
    const Recording run = Record("click Reset\nclick Reset\nclick Reset\n", "--frames frames");
    ASSERT_EQ(run.status, 0) << run.err;
    // The script makes three frames, so the old 4 to 12 are gone, and so is the file with the long
    // number.
    std::set<std::string> expected = {Frame(1),     Frame(2),           Frame(3),
                                      "notes.txt",  "frame-000013.jpg", "frame-x.png",
                                      "frame-.png", "frame-000099.png"};
    EXPECT_EQ(NamesIn(dir / "frames"), expected);
    // The earlier run had a frame 3 too, so its name alone would not show that this run wrote it.
    EXPECT_NE(ReadWholeFile(dir / "frames" / Frame(3)), "old");
    EXPECT_EQ(ReadWholeFile(dir / "frames" / "notes.txt"), "mine");
}

// A stand-in for ffmpeg that takes every frame and then fails for a reason
// of its own, so that a run fails at its very end.
void InstallFailingFfmpeg(const fs::path& bin) {
    fs::create_directory(bin);
    // cat reads its input to the end, so the recorder can hand over every frame without a broken
    // pipe. Only then do the message and exit status 3 come.
    WriteWholeFile(bin / "ffmpeg",
                   "#!/bin/sh\ncat > /dev/null\necho 'encoder x: no such preset' >&2\nexit 3\n");
    // A file written through ofstream is not executable, and the shell would not run it.
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
}

std::string PathWith(const fs::path& bin) {
    return "PATH='" + bin.string() + ":/usr/bin:/bin'";
}

TEST_F(RecorderFramesFolder, AFailedRunLeavesTheFolderAsItWas) {
    InstallFailingFfmpeg(dir / "bin");
    const Recording run = Record("click Fade2\n", "--frames frames --video out.mkv", "script.txt",
                                 PathWith(dir / "bin"));
    EXPECT_EQ(run.status, 1);
    // Comparing the whole set catches both a leftover new frame and a lost old one. The contents
    // below catch an old frame that was overwritten.
    EXPECT_EQ(NamesIn(dir / "frames"), before);
    EXPECT_EQ(ReadWholeFile(dir / "frames" / Frame(1)), "old");
    EXPECT_EQ(ReadWholeFile(dir / "frames" / Frame(12)), "old");
}

TEST_F(RecorderProcess, AFailedRunRemovesTheFoldersItMade) {
    InstallFailingFfmpeg(dir / "bin");
    const Recording run = Record("click Fade1\n", "--frames new/frames --video out.mkv",
                                 "script.txt", PathWith(dir / "bin"));
    EXPECT_EQ(run.status, 1);
    // Neither "new" nor "new/frames" existed, so both must go, as must out.mkv. Record removes its
    // own out.txt and err.txt but leaves script.txt.
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"bin", "script.txt"}));
}

// ---- Messages that say why -----------------------------------------------

// Runs the recorder with a file system of its own mounted at dir/disk: a
// private mount that no one else sees and that goes with the run.
class RecorderOnASmallDisk : public RecorderProcess {
protected:
    void SetUp() override {
        RecorderProcess::SetUp();
        // Tries the same unshare on a command that does nothing. Skipping in SetUp keeps the test
        // body from running at all.
        if (std::system("unshare --mount true > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no private mounts here (needs root or user namespaces)";
        }
        // The mount point has to exist before the launcher mounts on it.
        fs::create_directory(dir / "disk");
    }

    // mountOptions as for mount -o, e.g. "size=64k" or "ro".
    Recording RecordOnDisk(std::string_view script, const std::string& mountOptions,
                           const std::string& options) {
        // The single quotes leave "$@" to the inner shell, where the last sh is $0 and the
        // recorder with its options are the arguments. A failed mount stops before the recorder,
        // and exec makes the exit status the recorder's own.
        launcher = "unshare --mount sh -c 'mount -t tmpfs -o " + mountOptions + " tmpfs " +
                   (dir / "disk").string() + " && exec \"$@\"' sh";
        const Recording run = Record(script, options);
        // Record reads this member on each call, so a later plain Record in the same test would
        // otherwise run on the small disk too.
        launcher.clear();
        return run;
    }
};

struct FailureCase {
    const char* what;
    const char* mount;
    const char* options;
    const char* line;  // the message's start after "vorlume-record: "
    const char* reason;
};

// googletest prints a failing parameter through this operator; without it the struct would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.what;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class RecorderWriteFailure : public RecorderOnASmallDisk,
                             public testing::WithParamInterface<FailureCase> {};

TEST_P(RecorderWriteFailure, OneLineWithTheReasonAndExitOne) {
    const FailureCase& c = GetParam();
    const Recording run = RecordOnDisk("click Rain\nframes 200\nclose\n", c.mount, c.options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(run.err.rfind(std::string("vorlume-record: ") + c.line, 0), 0U) << run.err;
    // With just one newline in the text, finding the reason directly before it means the message
    // ends with the reason.
    EXPECT_NE(run.err.find(std::string(c.reason) + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Unknown error"), std::string::npos) << run.err;
}

// The full-disk frames case stops at "frame-0" because the number of the frame that no longer fits
// is left open.
INSTANTIATE_TEST_SUITE_P(
    EachOutput, RecorderWriteFailure,
    testing::Values(FailureCase{"frames on a read-only disk", "ro", "--frames disk/frames",
                                "cannot create the directory 'disk/frames'",
                                "Read-only file system"},
                    FailureCase{"frames on a full disk", "size=64k", "--frames disk/frames",
                                "cannot write 'disk/frames/frame-0", "No space left on device"},
                    FailureCase{"GIF on a read-only disk", "ro", "--gif disk/rain.gif",
                                "cannot write 'disk/rain.gif'", "Read-only file system"},
                    FailureCase{"GIF on a full disk", "size=64k", "--gif disk/rain.gif",
                                "cannot write the GIF 'disk/rain.gif'", "No space left on device"},
                    FailureCase{"WebP on a full disk", "size=64k", "--webp disk/rain.webp",
                                "cannot write 'disk/rain.webp'", "No space left on device"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "GIF on a full disk" becomes
        // "GIF_on_a_full_disk".
        std::string name = info.param.what;
        std::ranges::replace_if(
            name, [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

class RecorderVideoFailure : public RecorderOnASmallDisk {
protected:
    void SetUp() override {
        // Asked before the base SetUp, so that a skipped test makes no directory.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            GTEST_SKIP() << "ffmpeg is not installed";
        }
        RecorderOnASmallDisk::SetUp();
    }
};

TEST_F(RecorderVideoFailure, FfmpegsReasonInOneLineAndItsTextOnlyWhenAskedFor) {
    const Recording run =
        RecordOnDisk("click Rain\nframes 200\nclose\n", "size=64k", "--video disk/rain.mkv");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vorlume-record: cannot write the video 'disk/rain.mkv': No space left on device\n");

    const Recording verbose = RecordOnDisk("click Rain\nframes 200\nclose\n", "size=64k",
                                           "--video disk/rain.mkv --verbose");
    EXPECT_EQ(verbose.status, 1);
    // The verbose run must begin with exactly the line of the quiet one, followed by the heading.
    EXPECT_EQ(verbose.err.rfind(run.err + "ffmpeg said:\n", 0), 0U) << verbose.err;
    // Those two lines account for two newlines; a third shows that ffmpeg's text really follows.
    EXPECT_GT(std::count(verbose.err.begin(), verbose.err.end(), '\n'), 2) << verbose.err;
}

TEST_F(RecorderProcess, FfmpegsOwnTextFollowsWhenItIsTheOnlyExplanation) {
    InstallFailingFfmpeg(dir / "bin");
    const Recording run =
        Record("click Reset\n", "--video out.mkv", "script.txt", PathWith(dir / "bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vorlume-record: cannot write the video 'out.mkv': ffmpeg failed (exit status 3)\n"
              "ffmpeg said:\nencoder x: no such preset\n");
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"bin", "script.txt"}));
}

}  // namespace
