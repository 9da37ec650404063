// The stored picture as both programs fit it: what Qt's own BMP reader makes
// of the build's packed bitmap, upright, one grey byte a pixel.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <array>

#include "app/BuildVariant.h"
#include "picture/StoredPicture.h"

namespace {

// The packed bitmap behind a file header: a BMP file Qt reads.
QImage ReadByQt(const BuildVariant& build) {
    constexpr int FileHeaderBytes = 14;
    constexpr int InfoHeaderBytes = 40;
    constexpr int PaletteBytes = 256 * 4;
    const auto packedBytes = static_cast<uint32_t>(sizeof build.picture);
    std::array<uchar, FileHeaderBytes> header{'B', 'M'};
    qToLittleEndian<uint32_t>(FileHeaderBytes + packedBytes, header.data() + 2);
    qToLittleEndian<uint32_t>(FileHeaderBytes + InfoHeaderBytes + PaletteBytes, header.data() + 10);
    QByteArray file(reinterpret_cast<const char*>(header.data()), FileHeaderBytes);
    file.append(reinterpret_cast<const char*>(build.picture), packedBytes);
    QImage picture;
    EXPECT_TRUE(picture.loadFromData(file, "BMP"));
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

TEST(StoredPicture, IsWhatQtReadsFromEachBuildsBitmap) {
    for (const BuildVariant* build : Builds) {
        SCOPED_TRACE(build->name);
        const QImage picture = StoredPicture(*build);
        EXPECT_EQ(picture.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(picture.size(), QSize(276, 185));
        EXPECT_EQ(picture, ReadByQt(*build));
    }
}

}  // namespace
