// The picture and icon committed in app/resources: their format, and that the
// generator still makes exactly these bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/DibReader.h"
#include "core/TDIB.h"
#include "tools/StoredImages.h"

namespace {

std::string ResourcePath(const std::string& name) {
    return std::string(VORLUME_SOURCE_DIR) + "/app/resources/" + name;
}

const char* BuildFolder(int number) {
    return number == 1 ? "first" : "second";
}

std::string PicturePath(int buildNumber) {
    return ResourcePath(std::string(BuildFolder(buildNumber)) + "/picture.dib");
}

// Binary mode keeps line-end translation off. A file that cannot be opened is recorded as a
// failure without stopping the test, and the result is empty, so direct indexing needs a size
// check first.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian whatever the host: bytes 74 C7 00 00 give 51060. Each byte is widened before its
// shift, so the top one cannot overflow a signed int, and at() throws on a file that is too short.
uint32_t U32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes.at(at)) | static_cast<uint32_t>(bytes.at(at + 1)) << 8 |
           static_cast<uint32_t>(bytes.at(at + 2)) << 16 |
           static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

uint16_t U16(const std::vector<uint8_t>& bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// The 40-byte header is followed by 256 colours of 4 bytes, so the pixels start at 1064.
constexpr std::size_t PixelOffset = 40 + 1024;
// A multiple of four, so rows have no padding and the pixels take 276 * 185 = 51060 bytes.
constexpr int Width = 276;
constexpr int Height = 185;

struct BuildPicture {
    int build;
    // The image size at offset 20 of the header. The format lets it be 0 for uncompressed pixels,
    // so 51060 and 0 describe the same picture.
    uint32_t imageSizeField;
};

class StoredPictureOfEachBuild : public testing::TestWithParam<BuildPicture> {};

INSTANTIATE_TEST_SUITE_P(Builds, StoredPictureOfEachBuild,
                         testing::Values(BuildPicture{1, 51060}, BuildPicture{2, 0}),
                         [](const auto& info) {
                             return info.param.build == 1 ? "first" : "second";
                         });

TEST_P(StoredPictureOfEachBuild, Header) {
    const std::vector<uint8_t> dib = ReadFile(PicturePath(GetParam().build));
    // 40 + 1024 + 51060. Fatal, because the palette loop below indexes without a bounds check.
    ASSERT_EQ(dib.size(), 52124U);
    EXPECT_EQ(U32(dib, 0), 40U);  // header size
    EXPECT_EQ(U32(dib, 4), 276U);
    EXPECT_EQ(U32(dib, 8), 185U);  // positive: bottom-up
    EXPECT_EQ(U16(dib, 12), 1U);   // planes
    EXPECT_EQ(U16(dib, 14), 8U);   // bits per pixel
    EXPECT_EQ(U32(dib, 16), 0U);   // uncompressed
    EXPECT_EQ(U32(dib, 20), GetParam().imageSizeField);
    EXPECT_EQ(U32(dib, 24), 0U);
    EXPECT_EQ(U32(dib, 28), 0U);
    EXPECT_EQ(U32(dib, 32), 0U);  // colours used: 256
    EXPECT_EQ(U32(dib, 36), 0U);
    for (std::size_t i = 0; i < 256; ++i) {
        const auto level = static_cast<uint8_t>(i);
        const std::vector<uint8_t> expected{level, level, level, 0};
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dib.begin() + 40 + 4 * i))
            << "colour " << i;
    }
}

TEST(StoredPicture, BuildsDifferOnlyInTheImageSizeField) {
    std::vector<uint8_t> first = ReadFile(PicturePath(1));
    std::vector<uint8_t> second = ReadFile(PicturePath(2));
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(U32(first, 20), 51060U);
    EXPECT_EQ(U32(second, 20), 0U);
    // With the four bytes at offset 20 cleared in both copies, the comparison covers the rest of
    // the header, the palette and the pixels.
    std::fill_n(first.begin() + 20, 4, 0);
    std::fill_n(second.begin() + 20, 4, 0);
    EXPECT_TRUE(first == second);
}

TEST_P(StoredPictureOfEachBuild, ReadsAsGreyPictureWithTheBottomRowFirst) {
    const std::vector<uint8_t> dib = ReadFile(PicturePath(GetParam().build));
    TDIB picture;
    LoadPackedDib(dib.data(), dib.size(), picture);
    ASSERT_EQ(picture.Width(), Width);
    ASSERT_EQ(picture.Height(), Height);
    EXPECT_EQ(picture.BitCount(), 8);
    EXPECT_EQ(picture.ColorTable(), GreyRampPalette());

    // The generator draws top row first; the file's first row is its last.
    const std::vector<uint8_t> topDown = StoredImages::MakePicturePixels();
    ASSERT_EQ(topDown.size(), static_cast<std::size_t>(Width * Height));
    // generatedRow(Height) is the end iterator: it closes the last row and is not dereferenced.
    auto generatedRow = [&](int y) { return topDown.begin() + std::ptrdiff_t{y} * Width; };
    // Looks at the raw file bytes, without the loader: the row stored first has to be the
    // generator's row 184.
    EXPECT_TRUE(
        std::equal(generatedRow(Height - 1), generatedRow(Height), dib.begin() + PixelOffset));
    for (int y = 0; y < Height; ++y) {
        ASSERT_TRUE(std::equal(generatedRow(y), generatedRow(y + 1), picture.ScanLine(y)))
            << "row " << y;
    }
    // Not symmetric top to bottom, or the check above would prove nothing.
    EXPECT_FALSE(std::equal(generatedRow(0), generatedRow(1), generatedRow(Height - 1)));

    // Starts after the palette, whose ramp reaches 255 and would hide the pixels' own maximum.
    const auto [low, high] = std::minmax_element(dib.begin() + PixelOffset, dib.end());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, 207);
}

TEST(StoredPicture, GeneratorReproducesBothCommittedFiles) {
    EXPECT_TRUE(ReadFile(PicturePath(1)) == StoredImages::MakePictureDib(51060));
    EXPECT_TRUE(ReadFile(PicturePath(2)) == StoredImages::MakePictureDib(0));
}

TEST(StoredIcon, GeneratorReproducesTheCommittedFile) {
    EXPECT_TRUE(ReadFile(ResourcePath("vorlume.ico")) == StoredImages::MakeIconFile());
}

TEST(StoredIcon, OneThirtyTwoPixelSixteenColourImage) {
    const std::vector<uint8_t> ico = ReadFile(ResourcePath("vorlume.ico"));
    // 6 bytes of directory, 16 of entry and 744 of image.
    ASSERT_EQ(ico.size(), 766U);
    // Directory: reserved, type icon, one entry.
    EXPECT_EQ(U16(ico, 0), 0U);
    EXPECT_EQ(U16(ico, 2), 1U);
    EXPECT_EQ(U16(ico, 4), 1U);
    // The entry.
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16);  // colours
    EXPECT_EQ(ico[9], 0);
    EXPECT_EQ(U16(ico, 10), 1U);  // planes
    EXPECT_EQ(U16(ico, 12), 4U);  // bits per pixel
    EXPECT_EQ(U32(ico, 14), 744U);
    // Fatal, since the offsets below are built on the image starting right after the entry, at 6 +
    // 16 = 22.
    ASSERT_EQ(U32(ico, 18), 22U);
    // The image: colour bits and mask stacked, so twice the height.
    constexpr std::size_t Image = 22;
    EXPECT_EQ(U32(ico, Image + 0), 40U);
    EXPECT_EQ(U32(ico, Image + 4), 32U);
    EXPECT_EQ(U32(ico, Image + 8), 64U);
    EXPECT_EQ(U16(ico, Image + 12), 1U);
    EXPECT_EQ(U16(ico, Image + 14), 4U);
    EXPECT_EQ(U32(ico, Image + 16), 0U);
    const uint32_t colorsUsed = U32(ico, Image + 32);
    // For 4-bit pixels 0 means the full 16 colours, so both values describe the same 64-byte
    // palette.
    EXPECT_TRUE(colorsUsed == 0 || colorsUsed == 16) << colorsUsed;
    // Header, palette, 32 rows of half-byte pixels (16 bytes each), then 32 mask rows of one bit
    // per pixel (4 bytes each).
    static_assert(40 + 16 * 4 + 32 * 16 + 32 * 4 == 744);

    // Where the mask lets the screen through, the colour is 0; and there is
    // something to see: both kinds of pixel and several colours.
    constexpr std::size_t Colours = Image + 40 + std::size_t{16} * 4;
    // The colours start at 22 + 40 + 64 = 126, so the mask starts at 638 and its 128 bytes end at
    // 766, the file size.
    constexpr std::size_t Mask = Colours + std::size_t{32} * 16;
    int transparent = 0;
    std::set<int> used;
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            // Two pixels share a byte, the left one in the high half: x = 5 is the low half of
            // byte 2. Colours and mask are both taken in file order, so they pair up whichever way
            // up the rows are stored.
            const uint8_t pair = ico[Colours + static_cast<std::size_t>(row * 16 + x / 2)];
            const int colour = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
            // Bit 7 is the leftmost pixel of its byte: x = 10 is in byte 1, shifted right by 5.
            const bool masked =
                ((ico[Mask + static_cast<std::size_t>(row * 4 + x / 8)] >> (7 - x % 8)) & 1) != 0;
            if (masked) {
                ++transparent;
                // Where the mask is set, Windows combines the colour with the screen by exclusive
                // or, so anything but black would alter the background there.
                EXPECT_EQ(colour, 0) << "x " << x << " row " << row;
            } else {
                used.insert(colour);
            }
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32 / 2);
    EXPECT_GE(used.size(), 6U);
}

}  // namespace
