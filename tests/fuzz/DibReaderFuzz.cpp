// Any bytes as a packed bitmap: read into an image whose every row can be
// touched, or refused with an EDIBError that leaves the image as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/DibReader.h"
#include "core/TDIB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TDIB image;
    image.SetSize(3, 2, 8);
    image.SetPixel(1, 1, 77);
    try {
        LoadPackedDib(data, size, image);
    } catch (const EDIBError&) {
        if (image.Width() != 3 || image.Height() != 2 || image.Pixel(1, 1) != 77) std::abort();
        return 0;
    }
    if (image.BitCount() != 8 || image.Size() != std::size_t(image.WidthBytes()) * image.Height()) {
        std::abort();
    }
    // Every pixel is there to be read; the sanitizer sees any that is not.
    static volatile unsigned sink = 0;
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.ScanLine(y);
        for (int x = 0; x < image.Width(); ++x) sink = sink + row[x];
    }
    return 0;
}
