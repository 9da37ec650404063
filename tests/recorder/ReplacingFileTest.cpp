// Files written under a temporary name: the earlier file of the name stays
// until the new one is complete, nothing is left behind when it never is,
// and the file gets the permissions any new file gets.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/ReplacingFile.h"

namespace {

namespace fs = std::filesystem;

// Runs ReplacingFile against a real directory and judges it by what is on disk. Each test gets a
// fresh temporary directory, writes through the object's device, and then either commits, lets the
// object go out of scope, or makes it fail. The helpers read and list the directory with plain
// file system calls, so the tests see what any other program would see at that moment. TearDown
// removes the directory with everything a test left in it.
class ReplacingFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorlume-replacing-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
        // real name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order; sorting lets the tests compare with a
        // written-out list.
        std::ranges::sort(names);
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }

    fs::path dir;
};

TEST_F(ReplacingFileTest, EarlierFileStaysUntilTheCommit) {
    // Both ways of syncing must look the same from outside. The second round overwrites the "new
    // bytes" of the first with "earlier" before it starts.
    for (const ReplacingFile::Sync sync : {ReplacingFile::Sync::ToDisk, ReplacingFile::Sync::No}) {
        Write(dir / "out.gif", "earlier");
        ReplacingFile file(Path("out.gif"), sync);
        file.Device().write("new bytes");
        EXPECT_EQ(Read(dir / "out.gif"), "earlier");
        EXPECT_EQ(Names().size(), 2U);  // the temporary beside it
        file.Commit();
        EXPECT_EQ(Read(dir / "out.gif"), "new bytes");
        EXPECT_EQ(Names(), std::vector<std::string>{"out.gif"});
    }
}

TEST_F(ReplacingFileTest, FileNeverCommittedLeavesNothing) {
    Write(dir / "out.gif", "earlier");
    {
        // The inner block ends the object's life without a Commit, so its destructor has run
        // before the checks below.
        ReplacingFile file(Path("out.gif"), ReplacingFile::Sync::ToDisk);
        file.Device().write("half a GIF");
    }
    EXPECT_EQ(Read(dir / "out.gif"), "earlier");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.gif"});
}

TEST_F(ReplacingFileTest, FailuresNameTheTargetAndLeaveNothing) {
    // The parent directory does not exist, so the constructor itself has to throw; ADD_FAILURE is
    // reached only when it does not.
    try {
        ReplacingFile file(Path("missing/out.gif"), ReplacingFile::Sync::No);
        ADD_FAILURE() << "made";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write '" + (dir / "missing/out.gif").string() +
                                                 "': No such file or directory");
    }
    // A directory cannot be replaced by a file.
    fs::create_directory(dir / "taken");
    // The exception may come from any of the three steps; the test only requires that one of them
    // throws.
    try {
        ReplacingFile file(Path("taken"), ReplacingFile::Sync::No);
        file.Device().write("bytes");
        file.Commit();
        ADD_FAILURE() << "committed";
    } catch (const std::runtime_error& error) {
        // rfind from position 0 matches only at the start, so the prefix with the target's name is
        // checked and the system's reason after it is left open.
        EXPECT_EQ(
            std::string(error.what()).rfind("cannot write '" + (dir / "taken").string() + "': ", 0),
            0U)
            << error.what();
    }
    // Neither attempt may leave a temporary file, and the first must not have created "missing".
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
}

// Not the 0600 of a private temporary file, and the umask as it was.
TEST_F(ReplacingFileTest, PermissionsOfANewFileUnderTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        // The umask belongs to the whole process, and umask() returns the previous one. The call
        // that puts it back further down therefore also shows whether the mask was still the one
        // set here.
        const mode_t before = umask(mask);
        {
            ReplacingFile file(Path("out.webp"), ReplacingFile::Sync::No);
            file.Commit();
        }
        struct stat status {};
        ASSERT_EQ(stat((dir / "out.webp").c_str(), &status), 0);
        // 0666 under 022 gives 0644, under 077 gives 0600 and under 002 gives 0664.
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(umask(before), mask);
        // The next mask must meet a new file, not one that already has permissions.
        fs::remove(dir / "out.webp");
    }
}

}  // namespace
