#pragma once
// The recorder's checksum of a frame, without zlib: its CRC-32 (zlib's
// polynomial) over the rows top first, and the line it prints for it.

#include <cstddef>
#include <cstdint>
#include <string>

uint32_t Crc32(const uint8_t* bytes, std::size_t count, uint32_t crc = 0);

// "<index> <W>x<H> <crc32 as 8 lowercase hex digits>"
std::string ChecksumLine(int64_t index, int width, int height, uint32_t crc);
