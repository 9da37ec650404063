// Where the saver's pictures come from: a folder's files picked by a random
// source of their own, the same for the same seed; unreadable ones dropped;
// each fitted as asked.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "saver/PictureSource.h"

namespace {

// Checks what PictureSource hands out for a folder of files, a grabbed desktop and the stored
// picture. PictureFolder fills a new temporary folder before each of its tests, which then call
// Next for pictures fitted to this area and tell the files apart by the red of one pixel. Tests of
// what is printed start capturing stderr after building the source, so they see only what Next
// says.
constexpr QSize Area(40, 30);

class PictureFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Saving a picture does not create folders, so "sub" must exist before the fifth is
        // written.
        ASSERT_TRUE(QDir(folder_.path()).mkdir("sub"));
        // Five pictures of one colour each, one of them in a subfolder.
        for (int i = 0; i < 5; ++i) {
            // Twice as wide as high, against the area's 4 to 3, so covering and containing give
            // different results.
            QImage picture(80, 40, QImage::Format_RGB32);
            // The reds are 0, 40, 80, 120 and 160, one for each file, and the blue falls from 200
            // to 40 without going below 0. The green of 10 keeps every picture from being black,
            // which the test of the bars relies on.
            picture.fill(qRgb(40 * i, 10, 200 - 40 * i));
            // PNG loses nothing, so the colours read back exactly.
            const QString name = i == 4 ? "sub/4.png" : QString::number(i) + ".png";
            ASSERT_TRUE(picture.save(folder_.filePath(name)));
        }
    }

    SaverOptions Options(PictureFit fit = PictureFit::Cover) const {
        SaverOptions options;
        options.picture = SaverPicture::File;
        options.picturePath = folder_.path().toStdString();
        options.fit = fit;
        return options;
    }

    // The red of the centre of each of `count` pictures picked.
    std::vector<int> Picks(uint32_t seed, int count) const {
        // A new source for each call starts the random sequence again from the seed; one shared
        // source would carry on from the last pick.
        PictureSource source(Options(), seed, {});
        std::vector<int> reds;
        for (int i = 0; i < count; ++i) {
            const QImage picture = source.Next(Area);
            EXPECT_EQ(picture.size(), Area);
            // The centre lies inside the picture under either fit, and scaling a single colour
            // leaves its red unchanged.
            reds.push_back(qRed(picture.pixel(20, 15)));
        }
        return reds;
    }

    // Removes the folder and its files when the fixture is destroyed after each test.
    QTemporaryDir folder_;
};

TEST_F(PictureFolder, TheSameSeedPicksTheSamePicturesFromEveryFile) {
    const std::vector<int> picks = Picks(5, 40);
    EXPECT_EQ(Picks(5, 40), picks);
    EXPECT_NE(Picks(6, 40), picks);
    // Red 160 is the file in "sub", so finding it shows that subfolders are searched too. The seed
    // is fixed, so 40 picks either reach all five files on every run or on none.
    for (const int red : {0, 40, 80, 120, 160}) {
        EXPECT_NE(std::ranges::find(picks, red), picks.end()) << "never picked: red " << red;
    }
}

TEST_F(PictureFolder, AnUnreadableFileIsNamedOnceAndTheRestPlayed) {
    QFile broken(folder_.filePath("sub/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Only the signature that PNG files begin with: enough to be taken for a picture, with nothing
    // after it to read.
    broken.write("\x89PNG\r\n\x1a\n");
    broken.close();
    PictureSource source(Options(), 1, {});
    testing::internal::CaptureStderr();
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(source.Next(Area).isNull());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string name = broken.fileName().toStdString();
    const std::size_t first = said.find(name);
    ASSERT_NE(first, std::string::npos) << said;
    // Searching on from just past the first mention finds a second one, which would mean the file
    // was tried and named again instead of dropped.
    EXPECT_EQ(said.find(name, first + 1), std::string::npos) << said;
}

// Whatever their names: a picture is told by its first bytes.
TEST_F(PictureFolder, FilesThatAreNoPicturesArePassedOverSilently) {
    // Plain words under a text name, words under a picture's name, and a file with no first bytes
    // at all.
    for (const auto& [name, bytes] : {std::pair{"notes.txt", QByteArray("a few words\n")},
                                      std::pair{"sub/named.png", QByteArray("not a PNG")},
                                      std::pair{"empty.jpg", QByteArray()}}) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    PictureSource source(Options(), 2, {});
    testing::internal::CaptureStderr();
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(source.Next(Area).isNull());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(PictureSource, AFolderWithoutPicturesSaysSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("photo.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("words");
    file.close();
    SaverOptions options;
    options.picture = SaverPicture::File;
    options.picturePath = folder.path().toStdString();
    // Built outside the try block: the refusal is expected from Next, not from the constructor.
    PictureSource source(options, 1, {});
    testing::internal::CaptureStderr();
    try {
        source.Next(Area);
        ADD_FAILURE() << "a picture from a folder of words";
    } catch (const SaverUsageError& error) {
        EXPECT_NE(std::string(error.what()).find("the folder holds no pictures"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PictureFolder, ContainLeavesBlackAboveAndBelowAWidePicture) {
    PictureSource source(Options(PictureFit::Contain), 1, {});
    // Contained, 80 x 40 is halved to 40 x 20, which leaves 10 of the 30 rows black. Covering
    // scales by 3/4 to 60 x 30, fills every row and loses width instead, so the same top pixel has
    // the picture's colour.
    const QImage picture = source.Next(Area);
    EXPECT_EQ(picture.pixel(20, 0), qRgb(0, 0, 0));
    EXPECT_NE(picture.pixel(20, 15), qRgb(0, 0, 0));
    PictureSource covering(Options(PictureFit::Cover), 1, {});
    EXPECT_NE(covering.Next(Area).pixel(20, 0), qRgb(0, 0, 0));
}

TEST(PictureSource, GrabbedDesktopIsFittedAndStoredIsLeftAsItIs) {
    QImage desktop(200, 100, QImage::Format_RGB32);
    desktop.fill(qRgb(1, 2, 3));
    SaverOptions options;
    options.picture = SaverPicture::Grab;
    PictureSource grabbed(options, 0, desktop);
    const QImage picture = grabbed.Next(Area);
    EXPECT_EQ(picture.size(), Area);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(1, 2, 3));
    PictureSource stored(SaverOptions{}, 0, {});
    // For the stored picture Next returns a null image, so a caller has to test for that before
    // using the result.
    EXPECT_TRUE(stored.Next(Area).isNull());
}

}  // namespace
