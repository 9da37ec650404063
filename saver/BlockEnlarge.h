#pragma once
// A picture's pixels shown as crisp n x n blocks: every pixel repeated n
// times along its row and every row n times. No Qt.

#include <cstddef>
#include <cstdint>

// Writes rows [first, first + count) of the source (width pixels of
// bytesPerPixel bytes, 1 or 4) as rows [first * n, (first + count) * n) of
// the destination.
void EnlargeRows(const uint8_t* source, std::size_t sourceStride, uint8_t* destination,
                 std::size_t destinationStride, int width, int bytesPerPixel, int n, int first,
                 int count);
