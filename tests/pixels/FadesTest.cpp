/*
 * Checks the fades on whole 8-bit blocks: lowering takes the smaller of each source byte and a
 * level, raising takes the larger, and filling writes one value. Images are built with a known
 * pattern, passed through the functions, and copied out as vectors so that row padding is compared
 * like any other byte. The later tests cover refusals: an empty image or a difference in width or
 * height must raise an error with an exact message, before a byte of either image has changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/TDIB.h"
#include "effects/Fades.h"

namespace {

// Width 5 at 8 bits: 8 bytes per row, the last 3 of them padding.
constexpr int PaddedWidth = 5;
constexpr int PaddedHeight = 3;

// Only the size is set here, so a test that depends on the target's earlier content has to fill it
// first.
TDIB MakeImage(int width, int height) {
    TDIB image;
    image.SetSize(width, height, 8);
    return image;
}

// Gives every byte of the block, padding included, the value pattern(k).
template <typename Pattern>
void FillBlock(TDIB& image, Pattern pattern) {
    uint8_t* block = image.PBits();
    for (std::size_t k = 0; k < image.Size(); ++k) {
        block[k] = pattern(k);
    }
}

// Copies the block, padding included, so the result keeps its values when the image is written
// again later.
std::vector<uint8_t> BlockOf(const TDIB& image) {
    return std::vector<uint8_t>(image.PBits(), image.PBits() + image.Size());
}

// Runs f and returns the EDIBError message it throws ("" when it throws none).
template <typename F>
std::string ErrorOf(F f) {
    // Only EDIBError is turned into text; another exception type passes through and fails the
    // test. A call that throws nothing gives "", which differs from the messages expected below.
    try {
        f();
    } catch (const EDIBError& error) {
        return error.what();
    }
    return "";
}

// The padding checks below rest on this layout: a width of 5 is rounded up to 8 bytes per row, and
// 3 rows make 24 bytes.
TEST(FadesTest, PaddedImageHasPaddingBytes) {
    const TDIB image = MakeImage(PaddedWidth, PaddedHeight);
    ASSERT_EQ(image.WidthBytes(), 8);
    ASSERT_EQ(image.Size(), 24u);
}

TEST(FadesTest, FillImageSetsEveryByteIncludingPadding) {
    TDIB image = MakeImage(PaddedWidth, PaddedHeight);
    // The values run from 0 to 23 * 11 = 253 without wrapping and miss 252, so the first fill has
    // to change each byte.
    FillBlock(image, [](std::size_t k) { return static_cast<uint8_t>(k * 11); });
    FillImage(image, 252);
    for (uint8_t b : BlockOf(image)) {
        EXPECT_EQ(b, 252);
    }
    // The second fill starts from 252 everywhere, which also tests byte 0, whose value was already
    // 0 in the first pattern.
    FillImage(image, 0);
    for (uint8_t b : BlockOf(image)) {
        EXPECT_EQ(b, 0);
    }
}

// The members are int so that a failure message prints them as numbers; as uint8_t they would be
// streamed as characters. The calls cast them back to bytes.
struct LevelCase {
    int source;
    int level;
    int lowered;  // min
    int raised;   // max
};

// Unsigned byte comparisons: a signed one would take 200 for -56.
constexpr LevelCase LevelCases[] = {
    {0, 0, 0, 0},         {0, 255, 0, 255},     {255, 0, 0, 255},     {255, 255, 255, 255},
    {100, 100, 100, 100}, {200, 100, 100, 200}, {100, 200, 100, 200}, {127, 128, 127, 128},
    {128, 127, 127, 128}, {207, 255, 207, 255}, {10, 130, 10, 130},   {130, 10, 10, 130},
};

TEST(FadesTest, LowerAndRaiseCompareUnsigned) {
    for (const LevelCase& c : LevelCases) {
        TDIB source = MakeImage(PaddedWidth, PaddedHeight);
        TDIB lowered = MakeImage(PaddedWidth, PaddedHeight);
        TDIB raised = MakeImage(PaddedWidth, PaddedHeight);
        FillImage(source, static_cast<uint8_t>(c.source));
        // 77 is not an expected result in the table, so a byte the function fails to write cannot
        // pass by chance.
        FillImage(lowered, 77);
        FillImage(raised, 77);
        LowerToLevel(source, lowered, static_cast<uint8_t>(c.level));
        RaiseToLevel(source, raised, static_cast<uint8_t>(c.level));
        for (uint8_t b : BlockOf(lowered)) {
            EXPECT_EQ(b, c.lowered) << c.source << " vs " << c.level;
        }
        for (uint8_t b : BlockOf(raised)) {
            EXPECT_EQ(b, c.raised) << c.source << " vs " << c.level;
        }
    }
}

TEST(FadesTest, LowerAndRaisePairByteKWithByteKIncludingPadding) {
    TDIB source = MakeImage(PaddedWidth, PaddedHeight);
    // Every byte different, padding included, spread over 0..255.
    FillBlock(source, [](std::size_t k) { return static_cast<uint8_t>(k * 37 + 3); });
    for (int level : {0, 1, 63, 128, 200, 255}) {
        TDIB lowered = MakeImage(PaddedWidth, PaddedHeight);
        TDIB raised = MakeImage(PaddedWidth, PaddedHeight);
        FillImage(lowered, 9);
        FillImage(raised, 9);
        LowerToLevel(source, lowered, static_cast<uint8_t>(level));
        RaiseToLevel(source, raised, static_cast<uint8_t>(level));
        // The source is copied after both calls, and the expected values are computed from that
        // copy.
        const std::vector<uint8_t> from = BlockOf(source);
        const std::vector<uint8_t> low = BlockOf(lowered);
        const std::vector<uint8_t> high = BlockOf(raised);
        for (std::size_t k = 0; k < from.size(); ++k) {
            // The explicit int is needed because the byte and the level have different types, from
            // which std::min could not deduce one.
            EXPECT_EQ(low[k], std::min<int>(from[k], level)) << "byte " << k << " level " << level;
            EXPECT_EQ(high[k], std::max<int>(from[k], level)) << "byte " << k << " level " << level;
        }
        // The padding bytes (5..7 of each row) are combined too.
        EXPECT_EQ(low[6], std::min<int>(from[6], level));
        // Byte 23 is the last padding byte of the block. Its source value is 23 * 37 + 3 = 854,
        // which wraps to 86, so level 63 leaves 86 and level 128 gives 128.
        EXPECT_EQ(high[23], std::max<int>(from[23], level));
    }
}

TEST(FadesTest, LevelsAtAndAboveTheLargestValueGiveThePicture) {
    TDIB picture = MakeImage(276, 185);
    // The largest value is 207, so lowering to 207 and raising to 0 both reproduce the picture,
    // while raising to 207 levels it completely.
    FillBlock(picture, [](std::size_t k) { return static_cast<uint8_t>(k % 208); });
    TDIB working = MakeImage(276, 185);
    LowerToLevel(picture, working, 207);
    EXPECT_EQ(BlockOf(working), BlockOf(picture));
    RaiseToLevel(picture, working, 0);
    EXPECT_EQ(BlockOf(working), BlockOf(picture));
    RaiseToLevel(picture, working, 207);
    for (uint8_t b : BlockOf(working)) {
        // ASSERT stops at the first wrong byte; EXPECT could report tens of thousands of them for
        // a picture of this size.
        ASSERT_EQ(b, 207);
    }
}

TEST(FadesTest, SourceMayBeTheTargetItself) {
    TDIB image = MakeImage(PaddedWidth, PaddedHeight);
    // The bytes run from 0 to 230, so those from k = 11 on lie above 100 and must come down in
    // place.
    FillBlock(image, [](std::size_t k) { return static_cast<uint8_t>(k * 10); });
    LowerToLevel(image, image, 100);
    for (uint8_t b : BlockOf(image)) {
        EXPECT_LE(b, 100);
    }
}

TEST(FadesTest, FillOfAnEmptyImageThrows) {
    TDIB empty;
    EXPECT_EQ(ErrorOf([&] { FillImage(empty, 1); }), "The working image is empty");
}

TEST(FadesTest, EmptyImagesThrowBeforeWriting) {
    TDIB empty;
    TDIB image = MakeImage(PaddedWidth, PaddedHeight);
    // 42 differs from the level 1 used below, so a lowering or raising that wrote the level into
    // this image before checking the other one would be seen.
    FillImage(image, 42);
    EXPECT_EQ(ErrorOf([&] { LowerToLevel(empty, image, 1); }), "The picture is empty");
    EXPECT_EQ(ErrorOf([&] { RaiseToLevel(empty, image, 1); }), "The picture is empty");
    EXPECT_EQ(ErrorOf([&] { LowerToLevel(image, empty, 1); }), "The working image is empty");
    EXPECT_EQ(ErrorOf([&] { RaiseToLevel(image, empty, 1); }), "The working image is empty");
    // The refused calls must not give the empty target a size either.
    EXPECT_TRUE(empty.Empty());
    for (uint8_t b : BlockOf(image)) {
        EXPECT_EQ(b, 42);
    }
}

struct MismatchCase {
    int width;
    int height;
    const char* message;
};

// The cases are chosen so that no single simpler check is enough. A width of 275 is padded to 276
// bytes, so that block is as large as the picture's, and 185 x 276 has the same number of pixels
// with the sides exchanged.
constexpr MismatchCase MismatchCases[] = {
    {300, 200, "The working image is 300 x 200, not the picture's 276 x 185"},
    {275, 185, "The working image is 275 x 185, not the picture's 276 x 185"},
    {276, 184, "The working image is 276 x 184, not the picture's 276 x 185"},
    {185, 276, "The working image is 185 x 276, not the picture's 276 x 185"},
    {1, 1, "The working image is 1 x 1, not the picture's 276 x 185"},
};

TEST(FadesTest, SizeMismatchThrowsAndLeavesTheTargetAlone) {
    TDIB picture = MakeImage(276, 185);
    FillImage(picture, 7);
    for (const MismatchCase& c : MismatchCases) {
        TDIB working = MakeImage(c.width, c.height);
        // Lowering 7 to 200 would write 7 and raising it would write 200, so a target still full
        // of 99 shows that nothing was written before the refusal.
        FillImage(working, 99);
        EXPECT_EQ(ErrorOf([&] { LowerToLevel(picture, working, 200); }), c.message);
        EXPECT_EQ(ErrorOf([&] { RaiseToLevel(picture, working, 200); }), c.message);
        for (uint8_t b : BlockOf(working)) {
            ASSERT_EQ(b, 99);
        }
        for (uint8_t b : BlockOf(picture)) {
            ASSERT_EQ(b, 7);
        }
    }
}

TEST(FadesTest, SmallerTargetOfTheSameBlockSizeStillThrows) {
    // 4 x 3 and 3 x 3 both have 4 bytes per row: the same 12-byte block, but a
    // different width.
    TDIB source = MakeImage(4, 3);
    TDIB target = MakeImage(3, 3);
    // Confirms the premise: with equal byte counts, the errors below can only come from comparing
    // the dimensions themselves.
    ASSERT_EQ(source.Size(), target.Size());
    EXPECT_THROW(LowerToLevel(source, target, 1), EDIBError);
    EXPECT_THROW(RaiseToLevel(source, target, 1), EDIBError);
}

}  // namespace
