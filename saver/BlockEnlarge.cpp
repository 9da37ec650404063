/*
 * Enlarges a range of picture rows by a whole factor. Each source row is widened once into the top
 * row of its block, and that finished row is then copied down n - 1 times. Calls for separate row
 * ranges write separate destination rows.
 */
#include "saver/BlockEnlarge.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename Pixel>
void EnlargeRow(const uint8_t* source, uint8_t* destination, int width, int n) {
    const auto* in = reinterpret_cast<const Pixel*>(source);
    auto* out = reinterpret_cast<Pixel*>(destination);
    for (int x = 0; x < width; ++x) {
        // fill_n returns the position after what it wrote, so out moves on by n pixels each time.
        out = std::fill_n(out, n, in[x]);
    }
}

}  // namespace

void EnlargeRows(const uint8_t* source, std::size_t sourceStride, uint8_t* destination,
                 std::size_t destinationStride, int width, int bytesPerPixel, int n, int first,
                 int count) {
    const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(n) *
                          static_cast<std::size_t>(bytesPerPixel);
    for (int y = first; y < first + count; ++y) {
        // With n = 3, source row 2 fills destination rows 6, 7 and 8.
        uint8_t* top = destination + static_cast<std::size_t>(y) * static_cast<std::size_t>(n) *
                                         destinationStride;
        const uint8_t* in = source + static_cast<std::size_t>(y) * sourceStride;
        if (bytesPerPixel == 4) {
            EnlargeRow<uint32_t>(in, top, width, n);
        } else {
            EnlargeRow<uint8_t>(in, top, width, n);
        }
        for (int copy = 1; copy < n; ++copy) {
            // Copies only the pixels, so padding at the end of a destination row stays untouched.
            std::memcpy(top + static_cast<std::size_t>(copy) * destinationStride, top, rowBytes);
        }
    }
}
