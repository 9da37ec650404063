// A frame of rain as the saver plays it on a whole screen: the drop, the wave
// step where the water moves, the water drawn by tiles and the comparison with
// what the screen shows, or the water's account of what it changed. The saver sleeps between
// frames, and by the next one its memory has left the core's caches: so the caches are emptied
// before each timed frame (of the core's own caches, or of all of them), or not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/BuildTables.h"
#include "bench/Scenes.h"
#include "core/ChangedRegion.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/RandomBelow.h"
#include "saver/ScreenRecord.h"
#include "water/HeightField.h"
#include "water/RenderWaterTiles.h"
#include "water/SceneDrops.h"
#include "water/WaterSceneFrame.h"

namespace {

// The stored picture stretched to the size, as three unlike planes.
ColourPlanes ColourPictureOf(int width, int height) {
    const TDIB grey = LoadStoredPicture();
    ColourPlanes colour;
    colour.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t level = grey.Pixel(x * grey.Width() / width, y * grey.Height() / height);
            colour[Channel::Red].SetPixel(x, y, level);
            colour[Channel::Green].SetPixel(x, y, static_cast<uint8_t>(255 - level));
            colour[Channel::Blue].SetPixel(x, y, static_cast<uint8_t>(level / 2));
        }
    }
    return colour;
}

// Reads and writes a line in every 64 bytes of this many, so that what was
// cached before is gone. (A memset of this size would bypass the caches.)
void EmptyCaches(std::size_t bytes) {
    static std::vector<uint8_t> sweep;
    if (sweep.size() < bytes) {
        sweep.resize(bytes);
    }
    for (std::size_t i = 0; i < bytes; i += 64) {
        ++sweep[i];
    }
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}

// Arguments: the picture's width and height, and the MiB written between
// frames (0: warm).
void BM_SaverRainFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BuildTables();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto sweepBytes = static_cast<std::size_t>(state.range(2)) << 20;
    const uint32_t randomState = RandomState;
    HeightField.FitPicture(width, height);
    ClearHeightField();
    CurrentPage = 0;
    NextPage = 1;
    RandomState = 0;
    const RainDrops rain(width, height);
    const ColourPlanes picture = ColourPictureOf(width, height);
    ColourPlanes image = picture;

    // The screen's record as the display keeps it, which takes the water's
    // own account of its changes where it gives one, and otherwise compares
    // the tiles it wrote.
    ScreenRecord record(WaterTileSide);
    record.TakeWhole(PlanesOf(image));
    FrameChanges drawn;
    ChangedRegion changed;
    const auto frame = [&] {
        WaterSceneFrame(rain, RippleNeighbourhood::Twelve, picture, image, drawn);
        changed.Clear();
        record.TakeChanges(PlanesOf(image), drawn, changed);
        benchmark::DoNotOptimize(changed.Rects().data());
    };
    // Rain falls for a while first, so that the rings are as many as they stay.
    for (int i = 0; i < 300; ++i) {
        frame();
    }
    for (auto _ : state) {
        if (sweepBytes > 0) {
            EmptyCaches(sweepBytes);
        }
        const auto start = Clock::now();
        frame();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The other benchmarks use the window's field.
    HeightField.FitPicture(276, 185);
    RandomState = randomState;
}
BENCHMARK(BM_SaverRainFrame)
    ->ArgNames({"width", "height", "sweep_MiB"})
    ->ArgsProduct({{960}, {540}, {0, 2, 64}})
    ->ArgsProduct({{1920}, {1080}, {0, 2, 64}})
    ->UseManualTime();

}  // namespace
