/*
 * Chains crc32 over the rows, which equals one pass over them joined, so row padding does not
 * count.
 */
#include "recorder/FrameChecksum.h"

#include <zlib.h>

#include <cstdio>

uint32_t FrameCrc32(const uint8_t* top, std::ptrdiff_t stride, int width, int height) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (int y = 0; y < height; ++y) {
        crc = crc32(crc, top + y * stride, static_cast<uInt>(width));
    }
    return static_cast<uint32_t>(crc);
}

std::string ChecksumLine(int64_t index, int width, int height, uint32_t crc) {
    // At most 53 characters go in: 20 for the index, 11 a side, 8 hex digits and 3 separators.
    char line[64];
    std::snprintf(line, sizeof line, "%lld %dx%d %08x", static_cast<long long>(index), width,
                  height, static_cast<unsigned>(crc));
    return line;
}
