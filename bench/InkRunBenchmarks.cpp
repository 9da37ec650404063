// Whole ink runs as the program plays them: the spots, then passes until the
// ink settles, grey beside colour, on a light and a dark picture at the
// picture's size and a full-screen one. One pass shows one moment of a run,
// and the work moves from few dark pixels to a spreading edge to black inside
// black as the ink spreads: a whole run weighs each as the program meets it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <tuple>

#include "bench/Scenes.h"
#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/RandomBelow.h"
#include "core/TDIB.h"
#include "effects/Ink.h"

namespace {

// A run that has not settled by then is cut short, the same for every form.
constexpr int MaxPasses = 3000;

enum class Tone { Light, Dark };

// The stored picture stretched to the size, nearest pixel. Dark: the picture
// as it is, about one pixel in seven dark. Light: raised into 128..255, where
// the black spots darken their neighbours by too little to spread: the run
// ends with its first pass, which is then all there is to measure.
const TDIB& PictureOf(int width, int height, Tone tone) {
    static std::map<std::tuple<int, int, Tone>, TDIB> pictures;
    TDIB& picture = pictures[{width, height, tone}];
    if (picture.Empty()) {
        static const TDIB stored = LoadStoredPicture();
        picture.SetSize(width, height, 8);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t v =
                    stored.Pixel(x * stored.Width() / width, y * stored.Height() / height);
                picture.SetPixel(x, y, tone == Tone::Dark ? v : static_cast<uint8_t>(128 + v / 2));
            }
        }
    }
    return picture;
}

// Spots and passes on image, the passes timed; returns the passes run.
template <typename Image>
int TimedRun(Image& image, int width, int height, CodeForm form,
             std::chrono::steady_clock::duration& time) {
    RandomState = 0;
    DropInkSpots(image, width, height);
    const auto start = std::chrono::steady_clock::now();
    int passes = 0;
    for (bool done = false; !done && passes < MaxPasses; ++passes) {
        done = InkPass(image, form);
    }
    benchmark::ClobberMemory();
    time += std::chrono::steady_clock::now() - start;
    return passes;
}

// Arguments: form (0 plain, 1 AVX2), width, height, tone (0 light, 1 dark).
// The iteration's time is the colour run's per pass; grey_us is the grey
// run's per pass and to_grey the ratio of the two.
void BM_InkRun(benchmark::State& state) {
    const CodeForm form = state.range(0) == 0 ? CodeForm::Plain : CodeForm::Avx2;
    const auto width = static_cast<int>(state.range(1));
    const auto height = static_cast<int>(state.range(2));
    const TDIB& picture = PictureOf(width, height, state.range(3) == 0 ? Tone::Light : Tone::Dark);
    const ColourPlanes colourPicture = ColourOf(picture);
    std::chrono::steady_clock::duration greyTime{};
    std::chrono::steady_clock::duration colourTime{};
    int greyPasses = 0;
    int colourPasses = 0;
    for (auto _ : state) {
        TDIB grey;
        grey.Assign(picture);
        greyPasses += TimedRun(grey, width, height, form, greyTime);
        ColourPlanes colour;
        for (std::size_t c = 0; c < ChannelCount; ++c) {
            colour.planes[c].Assign(colourPicture.planes[c]);
        }
        const auto before = colourTime;
        const int passes = TimedRun(colour, width, height, form, colourTime);
        colourPasses += passes;
        state.SetIterationTime(std::chrono::duration<double>(colourTime - before).count() / passes);
    }
    const double greyUs = std::chrono::duration<double>(greyTime).count() * 1e6 / greyPasses;
    const double colourUs = std::chrono::duration<double>(colourTime).count() * 1e6 / colourPasses;
    const auto runs = static_cast<double>(state.iterations());
    state.counters["grey_us"] = benchmark::Counter(greyUs);
    state.counters["grey_passes"] = benchmark::Counter(greyPasses / runs);
    state.counters["colour_passes"] = benchmark::Counter(colourPasses / runs);
    state.counters["to_grey"] = benchmark::Counter(colourUs / greyUs);
}

// The plain form at the picture's size only: a full-screen run of it takes
// many seconds.
void InkRunCases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"avx2", "width", "height", "dark"});
    for (int dark = 0; dark < 2; ++dark) {
        benchmark->Args({0, 276, 185, dark});
        if (CanRun(CodeForm::Avx2)) {
            benchmark->Args({1, 276, 185, dark})->Args({1, 1920, 1080, dark});
        }
    }
    benchmark->UseManualTime()->Iterations(1);
}
BENCHMARK(BM_InkRun)->Apply(InkRunCases);

}  // namespace
