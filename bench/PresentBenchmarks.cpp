// The conversion PresentFrame makes of the working image into the display's
// back buffer, at the program's size and at full-screen sizes.

#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/BesideCopy.h"
#include "core/TDIB.h"
#include "platform/DisplayImage.h"

namespace {

void BM_DisplayImage(benchmark::State& state) {
    TDIB image;
    image.SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 8);
    for (std::size_t k = 0; k < image.Size(); ++k) image.PBits()[k] = static_cast<uint8_t>(k * 7);
    QImage buffer;
    TimeBesideCopy(state, image.Size(), [&] { ConvertToDisplayImage(image, buffer); });
}
BENCHMARK(BM_DisplayImage)
    ->Args({276, 185})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime();

}  // namespace
