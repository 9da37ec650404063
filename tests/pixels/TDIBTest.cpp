/*
 * Pins down how an 8-bit image stores its pixels and when it counts as changed. Sizing decides the
 * block, and the row, pixel and raw-block accessors are then checked against each other on that
 * same memory, padding included. Copies and moves are followed through both the pixels and the
 * generation number, which depends on whether an accessor is reached through a const image or a
 * writable one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/TDIB.h"

TEST(TDIB, NewImageIsEmptyWithGreyRamp) {
    TDIB dib;
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_TRUE(dib.Empty());
    EXPECT_EQ(dib.PBits(), nullptr);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        // The extra parentheses keep the macro from splitting the braced value at its commas.
        EXPECT_EQ(dib.ColorTable()[i], (TRGBQuad{v, v, v, 0}));
    }
}

// A row's width is rounded up to a multiple of four: 5 pixels take 8 bytes and 201 take 204, while
// 276 and 8 need no padding.
TEST(TDIB, RowsAreBottomUpAndPaddedToFourBytes) {
    struct Case {
        int width;
        int widthBytes;
    };
    for (const Case c : {Case{276, 276}, Case{1, 4}, Case{5, 8}, Case{8, 8}, Case{201, 204}}) {
        TDIB dib;
        dib.SetSize(c.width, 3, 8);
        EXPECT_EQ(dib.WidthBytes(), c.widthBytes) << c.width;
        EXPECT_EQ(dib.Size(), static_cast<std::size_t>(c.widthBytes) * 3);
        // Row height - 1 starts the block; row 0 is the last in it.
        EXPECT_EQ(dib.ScanLine(2), dib.PBits());
        EXPECT_EQ(dib.ScanLine(0), dib.PBits() + 2 * c.widthBytes);
        // The step to the next row down is negative, since that row lies earlier in memory: for
        // width 5 it is -8.
        EXPECT_EQ(dib.RowStep(), dib.ScanLine(1) - dib.ScanLine(0));
    }
}

TEST(TDIB, NewPixelBlocksAreZeroAndKeepThePalette) {
    TDIB dib;
    dib.ColorTable()[7] = TRGBQuad{1, 2, 3, 0};
    dib.SetSize(10, 10, 8);
    dib.SetPixel(3, 3, 99);
    // Widths 10 and 12 both give rows of 12 bytes, so the block stays at 120 bytes; the old 99
    // must go even though the byte count is the same.
    dib.SetSize(12, 10, 8);
    for (std::size_t i = 0; i < dib.Size(); ++i) ASSERT_EQ(dib.PBits()[i], 0) << i;
    EXPECT_EQ(dib.ColorTable()[7], (TRGBQuad{1, 2, 3, 0}));
}

TEST(TDIB, SameSizeKeepsTheBlockAndItsPixels) {
    TDIB dib;
    dib.SetSize(10, 10, 8);
    dib.SetPixel(3, 4, 99);
    // Comparing addresses shows that the block itself was kept, not replaced by one with equal
    // pixels.
    const uint8_t* block = dib.PBits();
    dib.SetSize(10, 10, 8);
    EXPECT_EQ(dib.PBits(), block);
    EXPECT_EQ(dib.Pixel(3, 4), 99);
}

TEST(TDIB, NonPositiveSideEmptiesTheImage) {
    for (const auto& [w, h] :
         {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 10}, std::pair{10, -1}}) {
        TDIB dib;
        // Starts from a real image, so that the emptiness below comes from the second sizing.
        dib.SetSize(4, 4, 8);
        dib.SetSize(w, h, 8);
        EXPECT_TRUE(dib.Empty());
        EXPECT_EQ(dib.Size(), 0u);
        EXPECT_THROW(dib.ScanLine(0), EDIBError);
    }
}

TEST(TDIB, RowAddressOutsideTheImageIsAnError) {
    TDIB dib;
    dib.SetSize(4, 3, 8);
    EXPECT_THROW(dib.ScanLine(-1), EDIBError);
    EXPECT_THROW(dib.ScanLine(3), EDIBError);
    EXPECT_NO_THROW(dib.ScanLine(2));
}

TEST(TDIB, PixelAccessClipsAndStoresTheLowByte) {
    TDIB dib;
    dib.SetSize(4, 3, 8);
    // 0x1FF is 511; only its low byte, 255, is stored.
    dib.SetPixel(1, 2, 0x1FF);
    EXPECT_EQ(dib.Pixel(1, 2), 0xFF);
    EXPECT_EQ(dib.ScanLine(2)[1], 0xFF);
    for (const auto& [x, y] :
         {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, -1}, std::pair{0, 3}}) {
        // Each point is one step beyond an edge. Unclipped, (-1, 0) would land on the last pixel
        // of row 1, which the scan below would find.
        dib.SetPixel(x, y, 7);
        EXPECT_EQ(dib.Pixel(x, y), 0);
    }
    for (std::size_t i = 0; i < dib.Size(); ++i) {
        // Skips the one byte written on purpose, pixel (1, 2); the others must still be 0.
        if (dib.PBits() + i != dib.ScanLine(2) + 1) {
            EXPECT_EQ(dib.PBits()[i], 0) << i;
        }
    }
}

TEST(TDIB, CopyIsIndependent) {
    TDIB source;
    source.SetSize(5, 2, 8);
    source.SetPixel(4, 1, 42);
    source.ColorTable()[0] = TRGBQuad{9, 9, 9, 0};
    TDIB copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Width(), 5);
    EXPECT_EQ(copy.Height(), 2);
    EXPECT_EQ(copy.Pixel(4, 1), 42);
    EXPECT_EQ(copy.ColorTable()[0], source.ColorTable()[0]);
    // Writes to each image in turn, at different pixels, so a block shared in either direction
    // would show.
    copy.SetPixel(4, 1, 1);
    source.SetPixel(0, 0, 2);
    EXPECT_EQ(source.Pixel(4, 1), 42);
    EXPECT_EQ(copy.Pixel(0, 0), 0);
}

TEST(TDIB, ImpossibleSizesAreErrors) {
    TDIB dib;
    // The product is 2^60 bytes, far beyond 32-bit arithmetic, and must be refused rather than
    // wrapped to a small size.
    EXPECT_THROW(dib.SetSize(1 << 30, 1 << 30, 8), EDIBError);
    EXPECT_THROW(dib.SetSize(10, 10, 24), EDIBError);
    EXPECT_TRUE(dib.Empty());
}

// The generation names the content: every way of writing pixels gives a new
// one, reading keeps it, and a copy holds its source's until either changes.
TEST(TDIB, GenerationChangesWithEveryWriteAndOnlyThen) {
    TDIB image;
    image.SetSize(8, 4, 8);
    // Selects the const accessors, which leave the generation alone; the same calls on the image
    // itself are expected to change it.
    const auto& reading = image;
    // The cases run in order on one image: the resize to 9 x 4 is what makes the next one a resize
    // to the same size. Assigning a copy of the image to itself brings back the generation it
    // already had.
    const struct {
        const char* name;
        std::function<void()> access;
        bool writes;
    } cases[] = {
        {"SetPixel", [&] { image.SetPixel(1, 1, 9); }, true},
        {"SetPixel outside", [&] { image.SetPixel(-1, 1, 9); }, false},
        {"ScanLine", [&] { image.ScanLine(2)[0] = 3; }, true},
        {"PBits", [&] { image.PBits()[0] = 4; }, true},
        {"ColorTable", [&] { image.ColorTable()[5].rgbRed = 1; }, true},
        {"SetSize to another size", [&] { image.SetSize(9, 4, 8); }, true},
        {"SetSize to the same size", [&] { image.SetSize(9, 4, 8); }, false},
        {"Assign", [&] { image.Assign(TDIB(image)); }, false},
        {"reading",
         [&] { (void)reading.ScanLine(1)[0], (void)reading.Pixel(1, 1), (void)reading.PBits(); },
         false},
    };
    for (const auto& c : cases) {
        const uint64_t before = image.Generation();
        c.access();
        EXPECT_EQ(image.Generation() != before, c.writes) << c.name;
    }

    TDIB copy = image;
    EXPECT_EQ(copy.Generation(), image.Generation()) << "a copy holds the same pixels";
    copy.SetPixel(0, 0, 1);
    EXPECT_NE(copy.Generation(), image.Generation());

    // Kept beforehand, because the move gives the source a new generation.
    const uint64_t moved = image.Generation();
    TDIB taken = std::move(image);
    EXPECT_EQ(taken.Generation(), moved);
    EXPECT_NE(image.Generation(), moved) << "the source of a move holds other pixels";
    TDIB other;
    other.SetSize(2, 2, 8);
    // Move assignment follows the same rule as move construction, here into an image that already
    // has pixels of its own.
    other = std::move(taken);
    EXPECT_EQ(other.Generation(), moved);
    EXPECT_NE(taken.Generation(), moved);
}
