#pragma once
// The checksum the recorder prints for a frame: zlib's CRC-32 over its rows
// from top to bottom, each exactly `width` bytes (no row padding).

#include <cstddef>
#include <cstdint>
#include <string>

uint32_t FrameCrc32(const uint8_t* top, std::ptrdiff_t stride, int width, int height);

// "<index> <W>x<H> <crc32 as 8 lowercase hex digits>"
std::string ChecksumLine(int64_t index, int width, int height, uint32_t crc);
