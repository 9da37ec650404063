/*
 * Builds packed bitmaps byte by byte in memory and checks what LoadPackedDib makes of them.
 * BuildDib turns a DibFields into header, colour table and rows, and the valid cases then compare
 * the loaded TDIB with the same TableEntry and StoredPixel formulas that filled the bytes. The
 * refused cases change a field or cut the buffer short, and run as one parameterised test that
 * checks both the error text and that the target is unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/DibReader.h"
#include "core/TDIB.h"

namespace {

// The fields of a packed bitmap to build; the defaults make a valid one.
struct DibFields {
    uint32_t headerSize = 40;
    int32_t width = 3;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
};

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Least significant byte first, whatever the byte order of the machine: 40 becomes 28 00 00 00 in
// hexadecimal.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Colour table entry i: distinct in every byte and unlike the grey ramp.
TRGBQuad TableEntry(int i) {
    // Over a full table i * 3 wraps, entry 86 giving 258 - 256 = 2, but repeats no value because 3
    // is odd.
    return TRGBQuad{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3),
                    static_cast<uint8_t>(i ^ 0x5A), static_cast<uint8_t>(i & 7)};
}

// The stored byte at column x of stored row r (row 0 is the first in the data).
uint8_t StoredPixel(int x, int storedRow) {
    // Column 2 of stored row 1 gives 16 + 2 + 1 = 19. Rows of up to 16 pixels share no value with
    // their neighbours, so a swapped row or a shifted column shows.
    return static_cast<uint8_t>(16 * storedRow + x + 1);
}

// The pictures compared here hold pixel values far below this one, so a padding byte taken for a
// pixel is noticed.
constexpr uint8_t Padding = 0xEE;

// Header, colour table and pixel rows. Rows are filled only when the geometry
// is small; for huge geometries just the header and table are written.
std::vector<uint8_t> BuildDib(const DibFields& f) {
    // The order and widths of these writes are the layout of the 40-byte bitmap header; swapping
    // two of them would shift or exchange fields.
    std::vector<uint8_t> out;
    PutU32(out, f.headerSize);
    PutU32(out, static_cast<uint32_t>(f.width));
    PutU32(out, static_cast<uint32_t>(f.height));
    PutU16(out, f.planes);
    PutU16(out, f.bitCount);
    PutU32(out, f.compression);
    PutU32(out, f.imageSize);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, f.colorsUsed);
    PutU32(out, 0);
    // A longer header's extra fields, filled with something a reader must skip.
    while (out.size() < f.headerSize) {
        // Header size 124 adds 84 bytes here. Sizes 12 and 0 add none: the 40 bytes are already
        // written, and only the size field is odd.
        out.push_back(0xAB);
    }

    // A count of 0 stands for the full 256 entries. The cap keeps a huge count from building a
    // huge buffer, yet 257 entries are written in full, so that case is not simply cut short.
    const int colors = f.colorsUsed == 0 ? 256 : static_cast<int>(std::min(f.colorsUsed, 300U));
    for (int i = 0; i < colors; ++i) {
        const TRGBQuad e = TableEntry(i);
        out.insert(out.end(), {e.rgbBlue, e.rgbGreen, e.rgbRed, e.rgbReserved});
    }

    // Widened before the sign is changed, because the most negative 32-bit height has no positive
    // counterpart in 32 bits.
    const int64_t rows = f.height < 0 ? -static_cast<int64_t>(f.height) : f.height;
    if (f.width > 0 && f.width <= 64 && rows <= 64) {
        // Rows are padded to a multiple of four bytes: width 3 takes 4, width 5 takes 8.
        const int rowBytes = (f.width + 3) / 4 * 4;
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < rowBytes; ++x) {
                out.push_back(x < f.width ? StoredPixel(x, r) : Padding);
            }
        }
    }
    return out;
}

TDIB Load(const std::vector<uint8_t>& bytes) {
    TDIB dib;
    LoadPackedDib(bytes.data(), bytes.size(), dib);
    return dib;
}

TEST(DibReader, BottomUpRowsStoreTheBottomRowFirst) {
    const TDIB dib = Load(BuildDib({.width = 3, .height = 2}));
    ASSERT_EQ(dib.Width(), 3);
    ASSERT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_EQ(dib.WidthBytes(), 4);
    for (int x = 0; x < 3; ++x) {
        // Stored row 0 holds 1, 2, 3 and must come out at y = 1, the lower of the two rows.
        EXPECT_EQ(dib.Pixel(x, 1), StoredPixel(x, 0)) << "x " << x;
        EXPECT_EQ(dib.Pixel(x, 0), StoredPixel(x, 1)) << "x " << x;
    }
    // The block starts with the bottom row, as stored.
    EXPECT_EQ(dib.PBits()[0], StoredPixel(0, 0));
}

TEST(DibReader, NegativeHeightStoresTheTopRowFirst) {
    // Width 5 leaves three padding bytes in each row, so a reader stepping by the width alone
    // would go wrong from the second row on.
    const TDIB dib = Load(BuildDib({.width = 5, .height = -3}));
    ASSERT_EQ(dib.Width(), 5);
    ASSERT_EQ(dib.Height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(dib.Pixel(x, y), StoredPixel(x, y)) << "x " << x << " y " << y;
        }
    }
}

TEST(DibReader, ReadsTheColourTableAndIgnoresTheImageSizeField) {
    // The pixels take only 8 bytes, so a reader that believed the size field would find the data
    // too short.
    const TDIB dib = Load(BuildDib({.width = 2, .height = 2, .imageSize = 123456}));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(dib.ColorTable()[i], TableEntry(i)) << "entry " << i;
    }
}

TEST(DibReader, ShortColourTableIsFollowedDirectlyByThePixels) {
    // Two entries: the pixels start 8 bytes after the header, and the rest of
    // the palette is the grey ramp.
    const TDIB dib = Load(BuildDib({.width = 3, .height = 2, .colorsUsed = 2}));
    EXPECT_EQ(dib.ColorTable()[0], TableEntry(0));
    EXPECT_EQ(dib.ColorTable()[1], TableEntry(1));
    const TPalette grey = GreyRampPalette();
    for (int i = 2; i < 256; ++i) {
        EXPECT_EQ(dib.ColorTable()[i], grey[i]) << "entry " << i;
    }
    // The pixels begin at byte 48 of 56. A reader assuming a full table would look for them at 40
    // + 1024 = 1064, past the end.
    EXPECT_EQ(dib.Pixel(0, 1), StoredPixel(0, 0));
    EXPECT_EQ(dib.Pixel(2, 0), StoredPixel(2, 1));
}

TEST(DibReader, LongerHeaderIsSkipped) {
    // The table now starts at byte 124; one read from byte 40 would hold the filler bytes.
    const TDIB dib = Load(BuildDib({.headerSize = 124, .width = 3, .height = 2}));
    EXPECT_EQ(dib.ColorTable()[7], TableEntry(7));
    EXPECT_EQ(dib.Pixel(1, 1), StoredPixel(1, 0));
}

TEST(DibReader, ReplacesPixelsOfATargetOfTheSameSize) {
    // Setting the size it already has keeps the old pixels, so every byte
    // must still be written.
    TDIB dib;
    dib.SetSize(3, 2, 8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The source holds only 1 to 3 and 17 to 19, so a pixel that was not overwritten
            // stands out.
            dib.SetPixel(x, y, 0xFF);
        }
    }
    const std::vector<uint8_t> bytes = BuildDib({.width = 3, .height = -2});
    LoadPackedDib(bytes.data(), bytes.size(), dib);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(dib.Pixel(x, y), StoredPixel(x, y));
        }
    }
}

struct BadDib {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::vector<uint8_t> bytes;
    const char* messagePart;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadDib.
// Failures then show the case's name instead of a dump of its members.
void PrintTo(const BadDib& bad, std::ostream* out) {
    *out << bad.name;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::vector<BadDib> BadDibs() {
    // With the 40-byte header the valid bitmap is 40 + 1024 + 8 = 1072 bytes, and the truncated
    // cases cut it one byte short of a boundary or exactly on one.
    constexpr std::size_t Table = std::size_t{256} * 4;
    constexpr std::size_t Pixels = std::size_t{4} * 2;  // 3 x 2 with rows of 4 bytes
    const std::vector<uint8_t> valid = BuildDib({});
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    // The large sizes separate two errors. Width Max rounds up to a row of 2^31 bytes, more than
    // an int32_t holds, and is too large even with one row. 100000 x 100000 is 10^10 bytes, which
    // must be computed without 32-bit wrapping to be reported as truncated.
    return {
        {"Empty", {}, "truncated header"},
        {"TruncatedHeader", Truncated(valid, 39), "truncated header"},
        {"TruncatedLongerHeader", Truncated(BuildDib({.headerSize = 124}), 100),
         "truncated header"},
        {"HeaderSize12", BuildDib({.headerSize = 12}), "header size 12"},
        {"HeaderSize0", BuildDib({.headerSize = 0}), "header size 0"},
        {"TruncatedColourTable", Truncated(valid, 40 + Table - 1), "truncated colour table"},
        {"TruncatedShortColourTable", Truncated(BuildDib({.colorsUsed = 16}), 40 + 16 * 4 - 2),
         "truncated colour table"},
        {"NoPixels", Truncated(valid, 40 + Table), "truncated pixels"},
        {"LastPixelMissing", Truncated(valid, 40 + Table + Pixels - 1), "truncated pixels"},
        {"ZeroWidth", BuildDib({.width = 0}), "width 0"},
        {"NegativeWidth", BuildDib({.width = -3}), "width -3"},
        {"ZeroHeight", BuildDib({.height = 0}), "height is 0"},
        {"MostNegativeHeight", BuildDib({.height = std::numeric_limits<int32_t>::min()}),
         "out of range"},
        {"ZeroPlanes", BuildDib({.planes = 0}), "0 planes"},
        {"TwoPlanes", BuildDib({.planes = 2}), "2 planes"},
        {"FourBitsPerPixel", BuildDib({.bitCount = 4}), "4 bits per pixel"},
        {"TwentyFourBitsPerPixel", BuildDib({.bitCount = 24}), "24 bits per pixel"},
        {"RunLengthCompressed", BuildDib({.compression = 1}), "compression 1"},
        {"BitFields", BuildDib({.compression = 3}), "compression 3"},
        {"TooManyColours", BuildDib({.colorsUsed = 257}), "257 colours"},
        {"HugeSquare", BuildDib({.width = Max, .height = Max}), "too large"},
        {"HugeTopDown", BuildDib({.width = Max, .height = -Max}), "too large"},
        {"RowTooLongForTheImage", BuildDib({.width = Max, .height = 1}), "too large"},
        {"ManyRowsNotPresent", BuildDib({.width = 1, .height = Max}), "truncated pixels"},
        {"LargeImageNotPresent", BuildDib({.width = 100000, .height = 100000}), "truncated pixels"},
    };
}

class DibReaderRejects : public testing::TestWithParam<BadDib> {};

TEST_P(DibReaderRejects, ThrowsAndLeavesTheTargetAsItWas) {
    const BadDib& bad = GetParam();
    // A target with contents of its own, to show none of it changes.
    TDIB target;
    // Unlike the 3 x 2 of most bad bitmaps, so a resize made before the error is seen.
    target.SetSize(2, 3, 8);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            target.SetPixel(x, y, 40 + 2 * y + x);
        }
    }
    target.ColorTable()[5] = TRGBQuad{1, 2, 3, 4};
    TDIB before;
    before.Assign(target);

    // An exactly sized copy, so that reading past the end is a sanitizer error.
    const std::vector<uint8_t> bytes = bad.bytes;
    try {
        // The empty case passes a null pointer with size 0, so the size has to be checked before
        // any byte is read.
        LoadPackedDib(bytes.empty() ? nullptr : bytes.data(), bytes.size(), target);
        // Records the failure without leaving the test, so the target is still compared below.
        ADD_FAILURE() << "no error for " << bad.name;
    } catch (const EDIBError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr(bad.messagePart));
    }

    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 3);
    EXPECT_EQ(target.BitCount(), 8);
    // Must stop the test on a mismatch, since the comparison below reads target.Size() bytes from
    // both blocks.
    ASSERT_EQ(target.Size(), before.Size());
    EXPECT_TRUE(std::equal(target.PBits(), target.PBits() + target.Size(), before.PBits()));
    EXPECT_EQ(target.ColorTable(), before.ColorTable());
}

INSTANTIATE_TEST_SUITE_P(BadBitmaps, DibReaderRejects, testing::ValuesIn(BadDibs()),
                         [](const testing::TestParamInfo<BadDib>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
