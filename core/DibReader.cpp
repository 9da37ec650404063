/*
 * Reads an uncompressed 8-bit bitmap held in memory as header, colour table and pixel rows, one
 * directly after another. LoadPackedDib decodes the header fields byte by byte, checks them and
 * the sizes they imply against the bytes given, and only then fills the target. Any failed check
 * goes through Fail, which throws EDIBError with the offending numbers in its text.
 */
#include "core/DibReader.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr std::size_t InfoHeaderBytes = 40;
constexpr std::size_t ColorEntryBytes = 4;
constexpr uint32_t MaxColors = 256;

uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t ReadU32(const uint8_t* at) {
    // Each byte is widened to unsigned before its shift, because a top byte of 128 or more shifted
    // by 24 would not fit a signed int. Assembling bytes, lowest first, also works at any
    // alignment and on any processor.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

int32_t ReadS32(const uint8_t* at) {
    return static_cast<int32_t>(ReadU32(at));
}

[[noreturn]] void Fail(const std::string& what) {
    throw EDIBError("Bitmap data: " + what);
}

std::string Num(std::uint64_t value) {
    return std::to_string(value);
}

}  // namespace

// A 5 x 2 picture with 2 colours needs 40 bytes of header, 8 of colour table and 2 rows of 8, so
// size must be at least 64. Bytes beyond that are ignored.
void LoadPackedDib(const uint8_t* data, std::size_t size, TDIB& target) {
    if (size < InfoHeaderBytes) {
        Fail("truncated header: " + Num(size) + " bytes, the header alone takes " +
             Num(InfoHeaderBytes));
    }
    if (data == nullptr) {
        Fail("no data");
    }

    // Every field is checked before the target is touched, so that a bad
    // bitmap leaves it as it was.
    const uint32_t headerSize = ReadU32(data + 0);
    const int32_t width = ReadS32(data + 4);
    const int32_t height = ReadS32(data + 8);
    const uint16_t planes = ReadU16(data + 12);
    const uint16_t bitCount = ReadU16(data + 14);
    const uint32_t compression = ReadU32(data + 16);
    const uint32_t colorsUsed = ReadU32(data + 32);

    if (headerSize < InfoHeaderBytes) {
        Fail("header size " + Num(headerSize) + " is not supported (need at least " +
             Num(InfoHeaderBytes) + ")");
    }
    // Keeps the subtraction that gives afterHeader from wrapping round to a huge count. A header
    // longer than 40 bytes is accepted and its further fields skipped, as the colour table is
    // looked for at headerSize.
    if (headerSize > size) {
        Fail("truncated header: header size " + Num(headerSize) + " but only " + Num(size) +
             " bytes");
    }
    if (width <= 0) {
        Fail("width " + std::to_string(width) + " is not positive");
    }
    if (height == 0) {
        Fail("height is 0");
    }
    // This one value has no positive counterpart in 32 bits, so negating it for the row count
    // would overflow.
    if (height == std::numeric_limits<int32_t>::min()) {
        Fail("height " + std::to_string(height) + " is out of range");
    }
    if (planes != 1) {
        Fail(Num(planes) + " planes, expected 1");
    }
    if (bitCount != 8) {
        Fail(Num(bitCount) + " bits per pixel are not supported (need 8)");
    }
    if (compression != 0) {
        Fail("compression " + Num(compression) + " is not supported (need 0)");
    }
    // Also bounds the loop that fills the palette, which is indexed by the entry number.
    if (colorsUsed > MaxColors) {
        Fail(Num(colorsUsed) + " colours used, more than 8 bits can index (" + Num(MaxColors) +
             ")");
    }

    // A positive height stores the bottom row first, a negative one the top row.
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    // A count of 0 stands for the full table of 256 entries, which must then be present, all 1024
    // bytes of it.
    const uint32_t colors = colorsUsed == 0 ? MaxColors : colorsUsed;

    const std::size_t colorTableBytes = colors * ColorEntryBytes;
    const std::size_t afterHeader = size - headerSize;
    if (afterHeader < colorTableBytes) {
        Fail("truncated colour table: " + Num(colors) + " entries need " + Num(colorTableBytes) +
             " bytes, " + Num(afterHeader) + " follow the header");
    }

    // Rows are padded to whole 32-bit words. With width and rows below 2^31
    // the products stay far below 2^64.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(rows);
    // Rounding up can pass the int range even though width fits it: a width of 2147483647 gives
    // rows of 2147483648 bytes.
    if (rowBytes > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
        pixelBytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
        Fail("image of " + Num(static_cast<std::uint64_t>(width)) + " x " + Num(rows) +
             " pixels is too large");
    }
    const std::size_t afterColorTable = afterHeader - colorTableBytes;
    if (afterColorTable < pixelBytes) {
        Fail("truncated pixels: " + Num(static_cast<std::uint64_t>(width)) + " x " + Num(rows) +
             " pixels need " + Num(pixelBytes) + " bytes, " + Num(afterColorTable) +
             " follow the colour table");
    }

    const uint8_t* table = data + headerSize;
    // Entries beyond those stored keep their grey ramp values, so a pixel with a higher index
    // still has a defined colour.
    TPalette palette = GreyRampPalette();
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t* entry = table + static_cast<std::size_t>(i) * ColorEntryBytes;
        palette[i] = TRGBQuad{entry[0], entry[1], entry[2], entry[3]};
    }
    const uint8_t* pixels = table + colorTableBytes;

    // SetSize either succeeds or throws before changing anything; nothing after
    // it can fail.
    target.SetSize(width, rows, bitCount);
    // Both branches copy whole padded rows, so they rely on the target's rows having the same
    // 32-bit padding as the stored ones.
    if (bottomUp) {
        // The stored order is the image's own: one block.
        std::memcpy(target.PBits(), pixels, static_cast<std::size_t>(pixelBytes));
    } else {
        // The first stored row is the top one here, so the rows are placed one at a time through
        // ScanLine, which finds where each belongs.
        for (int y = 0; y < rows; ++y) {
            std::memcpy(target.ScanLine(y), pixels + static_cast<std::size_t>(y) * rowBytes,
                        static_cast<std::size_t>(rowBytes));
        }
    }
    target.ColorTable() = palette;
}
