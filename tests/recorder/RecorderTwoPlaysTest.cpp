// A GIF of a user's picture may need the script played twice in one process
// (the first play chooses a colour GIF's palette): what is recorded is the
// one play a single run would record.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "RecorderProcess.h"

namespace {

TEST_F(RecorderProcess, APictureWithAGifRecordsTheFramesOfOnePlayOnce) {
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x / 2, y, (x + y) / 4));
    }
    ASSERT_TRUE(photo.save(QString::fromStdString((dir / "photo.png").string())));
    // Rain draws random numbers on every frame: a second play not started
    // afresh would show other drops.
    const char* script = "click Rain\nframes 20\nmove 60 50\nframes 10\nclose\n";
    const Recording alone = Record(script, "--picture photo.png --checksums");
    const Recording withGif = Record(script, "--picture photo.png --checksums --gif g.gif");
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_EQ(withGif.status, 0) << withGif.err;
    EXPECT_EQ(withGif.out, alone.out);
    EXPECT_EQ(withGif.err, alone.err);
    EXPECT_EQ(DecodeColourGif(dir / "g.gif").frames.size(),
              static_cast<std::size_t>(std::count(alone.out.begin(), alone.out.end(), '\n')));
}

}  // namespace
