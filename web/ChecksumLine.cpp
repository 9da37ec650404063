/*
 * Computes a table-driven CRC-32 and formats it with an index and a size as one line of text.
 */
#include "web/ChecksumLine.h"

#include <array>
#include <cstdio>

namespace {

std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* bytes, std::size_t count, uint32_t crc) {
    static const std::array<uint32_t, 256> table = MakeTable();
    // Undoes the final complement of an earlier result, so passing that result as crc continues
    // the sum over the next bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) {
        crc = table[(crc ^ bytes[i]) & 0xFFU] ^ (crc >> 8);
    }
    return ~crc;
}

std::string ChecksumLine(int64_t index, int width, int height, uint32_t crc) {
    // The longest line takes 53 characters and a terminator, so 64 suffice.
    char line[64];
    std::snprintf(line, sizeof line, "%lld %dx%d %08x", static_cast<long long>(index), width,
                  height, static_cast<unsigned>(crc));
    return line;
}
